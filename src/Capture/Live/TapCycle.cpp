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
  if (frames > 0) sampleTime_ += static_cast<double>(frames);
}

void TapCycle::run(std::int64_t frames, bool latencyValid, double latencySeconds, std::uint64_t now) noexcept {
  // When the first frame of the delivery was heard, in seconds before now.
  const double firstHeard = latencySeconds + static_cast<double>(frames) / rate_;
  for (std::int64_t offset = 0; offset < frames; offset += maximumFrames_) {
    const std::int64_t count = std::min(maximumFrames_, frames - offset);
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
    // Interpolated timing may put the newest frame slightly ahead of now; the stamp is kept, as long as
    // it stays on the clock's range.
    const double agoTicks = std::round((firstHeard - static_cast<double>(offset) / rate_) * HostTicks::ticksPerSecond);
    if (latencyValid && std::abs(agoTicks) < pulseTimingBound && agoTicks < static_cast<double>(now)) {
      stamp.flags |= InputTimeStamp::hostTimeValid;
      stamp.hostTime = static_cast<std::uint64_t>(static_cast<std::int64_t>(now) - static_cast<std::int64_t>(agoTicks));
    }
    captureInput(InputBufferList{1, &buffer}, stamp, *context_);
    sampleTime_ += static_cast<double>(count);
  }
}

}  // namespace quorvel
