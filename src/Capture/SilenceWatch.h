#pragma once
// Notices a capture that receives only silence while its source plays, which on this system means the
// sound server is not passing the sound on, and takes the warning back once sound arrives. It warns at
// most once and withdraws at most once: once sound has come, later silence is a pause, not a fault.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace quorvel {

class SilenceWatch {
 public:
  static constexpr std::string_view warning =
      "Capturing silence although the source is playing; the sound server may not be passing its sound on. Check "
      "that PulseAudio (or PipeWire's PulseAudio service) is running and that the source plays through it.";
  static constexpr std::string_view withdrawal =
      "Audio is arriving now, so the earlier silence warning does not apply: the sound server passes the sound on.";
  // Seconds between two questions whether the source plays.
  static constexpr double playingCheckInterval = 1.0;

  explicit SilenceWatch(double limitSeconds) : limit_(limitSeconds) {}

  // One round's result at `elapsed` seconds; `isPlaying` is asked at most once a second (without one the
  // source counts as silent). Gives the text to announce, if any: `warning` or `withdrawal`.
  std::optional<std::string_view> observe(std::int64_t frames, bool silent, double elapsed,
                                          const std::function<bool()>& isPlaying);

  // The warning stands.
  bool silentWhileSourceRunning() const { return warned_ && !audioArrived_; }

 private:
  double limit_;
  bool warned_ = false;
  bool audioArrived_ = false;
  std::optional<double> silenceStart_;
  std::optional<bool> playing_;
  double lastPlayingCheck_ = 0;
};

}  // namespace quorvel
