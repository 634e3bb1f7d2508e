/*
 * Puts tapped sound on the host clock and queues it for the recording as stereo float blocks.
 * prepare must come first, as it sets the rate that the times are worked out with. write numbers
 * the frames with a running count, and addMarks supplies the anchor, a pair of file frame and host
 * time. Blocks wait in pending_ until there is an anchor; from then on deliver dates each one from
 * it, and lastEnd_ keeps the times from running backwards.
 */
#include "VideoCapture/TapSound/TapSoundSink.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "VideoCapture/HostNanoseconds.h"
#include "VideoCapture/SampleBufferAudio.h"
#include "VideoCapture/TapSound/TapSoundSinkError.h"

namespace quorvel {
namespace {

constexpr int tapSoundChannels = 2;

// Mark host times are host-clock ticks, which are nanoseconds here; beyond 64 signed bits nothing counts.
std::int64_t tapSoundNanoseconds(std::uint64_t hostTime) {
  return static_cast<std::int64_t>(std::min<std::uint64_t>(hostTime, INT64_MAX));
}

}  // namespace

TapSoundSink::TapSoundSink(std::shared_ptr<CaptureSampleHandling> handler, std::function<void(WindowSoundEvent)> events)
    : handler_(std::move(handler)), events_(std::move(events)) {}

Expected<void, std::string> TapSoundSink::prepare(std::int64_t channelCount, double sampleRate) {
  // NaN would pass both range comparisons, as each is false for it, so finiteness is tested on its
  // own.
  if (!std::isfinite(sampleRate) || sampleRate < lowestRate || sampleRate > highestRate || channelCount < 1) {
    return unexpected(TapSoundSinkError::unsupportedFormat(sampleRate, channelCount).reason());
  }
  sampleRate_ = sampleRate;
  timescale_ = static_cast<std::int32_t>(std::lround(sampleRate));
  format_ = PCMFormat{sampleRate, tapSoundChannels};
  return {};
}

Expected<void, std::string> TapSoundSink::write(const float* samples, std::int64_t frameCount,
                                                std::int64_t channelCount) {
  if (frameCount <= 0 || channelCount <= 0) return {};
  // Blocks later dropped from the waiting queue are counted too, which keeps the numbering in step
  // with the marks' fileFrame.
  const std::int64_t firstFrame = framesHandedOver_;
  framesHandedOver_ += frameCount;
  std::vector<float> stereo = stereoSamples(samples, frameCount, channelCount);
  if (!heard_) {
    const bool loud = std::ranges::any_of(stereo, [](float sample) { return std::fabs(sample) > heardLevel; });
    if (loud) {
      heard_ = true;
      if (events_) events_(WindowSoundEvent::heard);
    }
  }
  if (anchor_) {
    deliver(std::move(stereo), firstFrame);
    return {};
  }
  pending_.push_back({std::move(stereo), firstFrame});
  pendingFrames_ += frameCount;
  // The oldest sound goes first. A single block longer than the limit is dropped as well, leaving
  // the queue empty.
  while (pendingFrames_ > pendingLimit && !pending_.empty()) {
    pendingFrames_ -= static_cast<std::int64_t>(pending_.front().samples.size()) / tapSoundChannels;
    pending_.pop_front();
  }
  return {};
}

void TapSoundSink::addMarks(const std::vector<TimelineMark>& marks) {
  for (const TimelineMark& mark : marks) {
    const Anchor marked{tapSoundNanoseconds(mark.hostTime), mark.fileFrame};
    if (!anchor_) {
      // Set before the waiting blocks are delivered, because deliver does nothing without an
      // anchor. Frames before the mark get earlier times: at 48000 Hz with a mark at frame 4800,
      // the block starting at frame 0 is dated 0.1 s before the mark.
      anchor_ = marked;
      std::deque<PendingBlock> waiting = std::exchange(pending_, {});
      pendingFrames_ = 0;
      for (PendingBlock& block : waiting) deliver(std::move(block.samples), block.firstFrame);
      continue;
    }
    const bool broken = (mark.flags & (TimelineMark::Flag::afterDiscontinuity | TimelineMark::Flag::afterDrop)) != 0;
    // How far the mark lies from where the present anchor puts its frame. Small differences keep
    // the old anchor, so block times do not jitter with each mark; a mark after a break or a drop
    // replaces it however close it is.
    const double strayed = std::fabs(secondsOfNanoseconds(marked.hostTime - predictedTime(*anchor_, mark.fileFrame)));
    if (broken || strayed > anchorTolerance) anchor_ = marked;
  }
}

void TapSoundSink::finish() {
  // Blocks still waiting never got an anchor, so there is no time to deliver them with.
  pending_.clear();
  pendingFrames_ = 0;
}

std::vector<float> TapSoundSink::stereoSamples(const float* samples, std::int64_t frameCount,
                                               std::int64_t channelCount) {
  std::vector<float> stereo(static_cast<std::size_t>(frameCount) * tapSoundChannels);
  if (channelCount == tapSoundChannels) {
    std::copy_n(samples, stereo.size(), stereo.begin());
    return stereo;
  }
  // Mono is doubled into both sides; of more than two channels only the first two are kept.
  for (std::int64_t frame = 0; frame < frameCount; ++frame) {
    const float* in = samples + frame * channelCount;
    stereo[static_cast<std::size_t>(2 * frame)] = in[0];
    stereo[static_cast<std::size_t>(2 * frame + 1)] = in[channelCount == 1 ? 0 : 1];
  }
  return stereo;
}

std::int64_t TapSoundSink::predictedTime(const Anchor& anchor, std::int64_t frame) const {
  const double seconds = static_cast<double>(frame - anchor.fileFrame) / timescale_;
  return anchor.hostTime + nanosecondsOfSeconds(seconds);
}

void TapSoundSink::deliver(std::vector<float> samples, std::int64_t firstFrame) {
  if (!anchor_ || !format_) return;
  auto frames = static_cast<std::int64_t>(samples.size()) / tapSoundChannels;
  std::int64_t time = predictedTime(*anchor_, firstFrame);
  // Small gaps close and blocks never overlap. After an anchor that moved back, what was already handed
  // over keeps its place and the frames it covers are dropped, so that the sound after them is where it
  // was heard instead of staying behind for the rest of the recording.
  if (lastEnd_ && time < *lastEnd_) {
    // At 48000 Hz, a block dated 5 ms before lastEnd_ has 240 covered frames: one of 480 loses its
    // first 240, and one of 240 or fewer is dropped whole.
    const std::int64_t covered = std::llround(secondsOfNanoseconds(*lastEnd_ - time) * timescale_);
    if (covered >= frames) return;
    samples.erase(samples.begin(), samples.begin() + covered * tapSoundChannels);
    frames -= covered;
  }
  // Also moves a block just trimmed above up to lastEnd_, where its remaining frames belong. A gap
  // of closedGap or more stays as silence between the blocks.
  if (lastEnd_ && time < *lastEnd_ + nanosecondsOfSeconds(closedGap)) time = *lastEnd_;
  lastEnd_ = time + nanosecondsOfSeconds(static_cast<double>(frames) / timescale_);
  auto block = std::make_shared<const SoundSampleBuffer>(
      SoundSampleBuffer::float32(samples, tapSoundChannels, sampleRate_, captureTimeOfNanoseconds(time)));
  // The job holds the handler and the block itself, not the sink, so it stays valid if the sink is
  // gone when it runs.
  handler_->sampleQueue().async([handler = handler_, block = std::move(block)] { deliverAudio(*handler, block); });
}

}  // namespace quorvel
