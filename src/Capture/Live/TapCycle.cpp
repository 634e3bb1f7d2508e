#include "Capture/Live/TapCycle.h"

#include <algorithm>

#include "Capture/IOContext.h"
#include "Capture/Live/TapStaging.h"
#include "MediaModel/HostTicks.h"

namespace quorvel {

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

void TapCycle::skip(std::int64_t frames) noexcept {
  if (frames > 0) sampleTime_ += static_cast<double>(frames);
}

void TapCycle::run(std::int64_t frames, bool latencyValid, double latencySeconds, std::uint64_t now) noexcept {
  // When the first frame of the delivery was heard, in seconds before now.
  const double firstHeard = latencySeconds + static_cast<double>(frames) / rate_;
  for (std::int64_t offset = 0; offset < frames; offset += maximumFrames_) {
    const std::int64_t count = std::min(maximumFrames_, frames - offset);
    float* mix = mix_.data();
    std::fill_n(mix, count * channels_, 0.0F);
    for (TapStaging* staging : stagings_) staging->addInto(mix, count);
    const InputBuffer buffer{static_cast<std::uint32_t>(channels_),
                             static_cast<std::uint32_t>(count * channels_ * std::int64_t{sizeof(float)}), mix};
    InputTimeStamp stamp;
    stamp.flags = InputTimeStamp::sampleTimeValid;
    stamp.sampleTime = sampleTime_;
    if (latencyValid) {
      const double before = firstHeard - static_cast<double>(offset) / rate_;
      const std::uint64_t ago = HostTicks::ticks(before);
      if (before >= 0 && ago <= now) {
        stamp.flags |= InputTimeStamp::hostTimeValid;
        stamp.hostTime = now - ago;
      }
    }
    captureInput(InputBufferList{1, &buffer}, stamp, *context_);
    sampleTime_ += static_cast<double>(count);
  }
}

}  // namespace quorvel
