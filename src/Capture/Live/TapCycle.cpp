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
                   std::int64_t maximumFrames, std::size_t maximumStreams, std::int64_t reserveFrames)
    : context_(std::move(context)),
      channels_(std::max<std::int64_t>(channelCount, 1)),
      rate_(sampleRate > 0 ? sampleRate : 1.0),
      maximumFrames_(std::max<std::int64_t>(maximumFrames, 1)),
      mix_(static_cast<std::size_t>(maximumFrames_ * channels_), 0.0F),
      maximumStreams_(maximumStreams),
      // A stream's frames are heard the reserve before the clock's that come with them, and up to as much
      // again where the server's deliveries come unevenly, which is what the reserve is there for. A
      // stamp of the clock's put that early ends before the first frames any stream gives, so when that
      // stream's own timing takes over, the time line moves on over silence rather than back over sound.
      clockLead_(2.0 * static_cast<double>(std::max<std::int64_t>(reserveFrames, 0)) * HostTicks::ticksPerSecond /
                 rate_) {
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
  if (nextHeard_) nextHeard_->at += static_cast<double>(frames) * HostTicks::ticksPerSecond / rate_;
}

std::optional<TapCycle::Heard> TapCycle::heardAt(std::int64_t count, std::optional<double> clockHeard) const {
  const double ticksPerFrame = HostTicks::ticksPerSecond / rate_;
  for (const TapStaging* staging : stagings_) {
    const std::optional<double> after = staging->heardAfter();
    if (after && staging->givesSound(count)) {
      return Heard{*after - static_cast<double>(staging->bufferedFrames()) * ticksPerFrame, true};
    }
  }
  if (nextHeard_) return nextHeard_;
  if (clockHeard) return Heard{*clockHeard - clockLead_, false};
  return std::nullopt;
}

void TapCycle::run(std::int64_t frames, bool latencyValid, double latencySeconds, std::uint64_t now) noexcept {
  for (std::int64_t offset = 0; offset < frames; offset += maximumFrames_) {
    const std::int64_t count = std::min(maximumFrames_, frames - offset);
    const std::optional<double> clockHeard =
        latencyValid ? std::optional(static_cast<double>(now) -
                                     (latencySeconds - static_cast<double>(offset) / rate_) * HostTicks::ticksPerSecond)
                     : std::nullopt;
    const std::optional<Heard> heard = heardAt(count, clockHeard);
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
    const bool usable = heard && std::abs(heard->at - static_cast<double>(now)) < pulseTimingBound && heard->at >= 0;
    if (usable) {
      stamp.flags |= InputTimeStamp::hostTimeValid;
      stamp.hostTime = static_cast<std::uint64_t>(std::llround(heard->at));
      // Always where a stream's own timing takes over from the clock's, chiefly when the first stream
      // begins to sound: the mark that says so is kept and followed at once, also when it moves the time
      // line by less than the tolerance, which would otherwise leave the sound that far off.
      if (nextHeard_ &&
          (std::abs(heard->at - nextHeard_->at) > pulseMoveTolerance || (heard->byStream && !nextHeard_->byStream))) {
        stamp.flags |= InputTimeStamp::hostTimeMoved;
      }
    }
    nextHeard_ = usable
                     ? std::optional(Heard{heard->at + static_cast<double>(count) * HostTicks::ticksPerSecond / rate_,
                                           heard->byStream})
                     : std::nullopt;
    captureInput(InputBufferList{1, &buffer}, stamp, *context_);
    sampleTime_ += static_cast<double>(count);
  }
}

}  // namespace quorvel
