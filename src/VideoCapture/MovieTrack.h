#pragma once
// The tracks of a recording's movie, in the order the movie holds them.
namespace quorvel {

enum class MovieTrack {
  video,
  // The recorded app's or the whole computer's sound.
  sound,
  microphone,
};

}  // namespace quorvel
