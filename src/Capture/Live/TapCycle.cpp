#include "Capture/Live/TapCycle.h"

#include <algorithm>
#include <cmath>

#include "Capture/IOContext.h"
#include "Capture/Live/TapStaging.h"
#include "MediaModel/HostTicks.h"

namespace quorvel {
namespace {

// Host ticks a stamp may lie from now: an hour, far beyond any real latency.
constexpr double pulseTimingBound = 3600.0 * HostTicks::ticksPerSecond;
// Host ticks by which a stamp may stray from the previous cycle's end before the timing counts as
// moved: beyond the jitter of the server's timing, within the reserve a stream lags the clock by.
constexpr double pulseMoveTolerance = 0.02 * HostTicks::ticksPerSecond;

}  // namespace

TapCycle::TapCycle(std::shared_ptr<IOContext> context, std::int64_t channelCount, double sampleRate,
                   std::int64_t maximumFrames, std::size_t maximumStreams)
    : context_(std::move(context)),
      channels_(std::max<std::int64_t>(channelCount, 1)),
      rate_(sampleRate > 0 ? sampleRate : 1.0),
      maximumFrames_(std::max<std::int64_t>(maximumFrames, 1)),
      mix_(static_cast<std::size_t>(maximumFrames_ * channels_), 0.0F),
      maximumStreams_(maximumStreams) {
  stagings_.reserve(maximumStreams_);
}

bool TapCycle::attach(TapStaging& staging) {
  if (stagings_.size() >= maximumStreams_) return false;
  stagings_.push_back(&staging);
  return true;
}

void TapCycle::detach(TapStaging& staging) { std::erase(stagings_, &staging); }

bool TapCycle::waitsFor(std::int64_t frames) const {
  return std::ranges::any_of(stagings_, [&](const TapStaging* staging) { return staging->isShortOf(frames); });
}

void TapCycle::skip(std::int64_t frames) noexcept {
  if (frames <= 0) return;
  sampleTime_ += static_cast<double>(frames);
  if (nextHeard_) *nextHeard_ += static_cast<double>(frames) * HostTicks::ticksPerSecond / rate_;
}

std::optional<double> TapCycle::heardAt(std::int64_t count, std::optional<double> clockHeard) const {
  const double ticksPerFrame = HostTicks::ticksPerSecond / rate_;
  for (const TapStaging* staging : stagings_) {
    const std::optional<double> after = staging->heardAfter();
    if (after && staging->givesSound(count)) {
      return *after - static_cast<double>(staging->bufferedFrames()) * ticksPerFrame;
    }
  }
  return nextHeard_ ? nextHeard_ : clockHeard;
}

void TapCycle::run(std::int64_t frames, bool latencyValid, double latencySeconds, std::uint64_t now) noexcept {
  for (std::int64_t offset = 0; offset < frames; offset += maximumFrames_) {
    const std::int64_t count = std::min(maximumFrames_, frames - offset);
    const std::optional<double> clockHeard =
        latencyValid ? std::optional(static_cast<double>(now) -
                                     (latencySeconds - static_cast<double>(offset) / rate_) * HostTicks::ticksPerSecond)
                     : std::nullopt;
    const std::optional<double> heard = heardAt(count, clockHeard);
    float* mix = mix_.data();
    if (stagings_.empty()) std::fill_n(mix, count * channels_, 0.0F);
    bool first = true;
    for (TapStaging* staging : stagings_) {
      staging->addInto(mix, count, first);
      first = false;
    }
    const InputBuffer buffer{static_cast<std::uint32_t>(channels_),
                             static_cast<std::uint32_t>(count * channels_ * std::int64_t{sizeof(float)}), mix};
    InputTimeStamp stamp;
    stamp.flags = InputTimeStamp::sampleTimeValid;
    stamp.sampleTime = sampleTime_;
    // Interpolated timing may put a frame slightly ahead of now; the stamp is kept, as long as it stays
    // on the clock's range.
    const bool usable = heard && std::abs(*heard - static_cast<double>(now)) < pulseTimingBound && *heard >= 0;
    if (usable) {
      stamp.flags |= InputTimeStamp::hostTimeValid;
      stamp.hostTime = static_cast<std::uint64_t>(std::llround(*heard));
      // Chiefly when the first stream begins to sound after cycles of silence stamped by the clock: the
      // mark that says so is kept and heard at once, instead of a second later.
      if (nextHeard_ && std::abs(*heard - *nextHeard_) > pulseMoveTolerance) {
        stamp.flags |= InputTimeStamp::hostTimeMoved;
      }
    }
    nextHeard_ =
        usable ? std::optional(*heard + static_cast<double>(count) * HostTicks::ticksPerSecond / rate_) : std::nullopt;
    captureInput(InputBufferList{1, &buffer}, stamp, *context_);
    sampleTime_ += static_cast<double>(count);
  }
}

}  // namespace quorvel
