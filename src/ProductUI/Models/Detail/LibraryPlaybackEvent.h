#pragma once
// What a recording's playback reports.
namespace quorvel {

struct LibraryPlaybackEvent {
  enum class Kind {
    ready,    // the loaded movie can play; `seconds` is its length
    time,     // the position moved to `seconds` (while playing, and after a seek)
    playing,  // playback started or stopped: `isPlaying`
    failed,   // the movie cannot be played
  };
  Kind kind = Kind::failed;
  double seconds = 0;
  bool isPlaying = false;

  static LibraryPlaybackEvent ready(double duration) { return {Kind::ready, duration, false}; }
  static LibraryPlaybackEvent time(double seconds) { return {Kind::time, seconds, false}; }
  static LibraryPlaybackEvent playing(bool isPlaying) { return {Kind::playing, 0, isPlaying}; }
  static LibraryPlaybackEvent failed() { return {}; }

  bool operator==(const LibraryPlaybackEvent&) const = default;
};

}  // namespace quorvel
