/*
 * Times unbroken silence round by round and compares it with the limit while the source plays.
 */
#include "Capture/SilenceWatch.h"

namespace quorvel {

std::optional<std::string_view> SilenceWatch::observe(std::int64_t frames, bool silent, double elapsed,
                                                      const std::function<bool()>& isPlaying) {
  if (frames < 1) {
    // Only rounds that deliver silent frames time the silence.
    silenceStart_.reset();
    return std::nullopt;
  }
  if (!silent) {
    // Read before audioArrived_ is set, so only the first sound after a warning withdraws it.
    const bool withdraw = warned_ && !audioArrived_;
    audioArrived_ = true;
    silenceStart_.reset();
    return withdraw ? std::optional(withdrawal) : std::nullopt;
  }
  // The first silent round always asks, as playing_ is still empty; later ones reuse the answer
  // until the interval has passed.
  if (!playing_ || elapsed - lastPlayingCheck_ >= playingCheckInterval) {
    playing_ = isPlaying && isPlaying();
    lastPlayingCheck_ = elapsed;
  }
  if (!*playing_ || audioArrived_) {
    silenceStart_.reset();
    return std::nullopt;
  }
  if (!silenceStart_) {
    silenceStart_ = elapsed;
  } else if (!warned_ && elapsed - *silenceStart_ >= limit_) {
    warned_ = true;
    return warning;
  }
  return std::nullopt;
}

}  // namespace quorvel
