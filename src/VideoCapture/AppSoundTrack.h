#pragma once
// The track of a recording that holds the recorded app's or the computer's sound: its first sound
// track that is not the microphone's, told apart by the stored track name.
#include <optional>

struct AVFormatContext;

namespace quorvel {

// The stream's index; none when every sound track is the microphone's or there is none.
std::optional<int> appSoundTrack(const AVFormatContext& movie);

}  // namespace quorvel
