#pragma once
// Turns a capture session's tapped blocks into timed stereo sound blocks for a recording's sample
// handler. Blocks are timed from the session's timing marks: the first mark anchors frame numbers to
// the host clock, and later marks move the anchor only after a drop or a jump in the sample clock, or
// when they stray from it by more than 20 ms, so that the clocks' small jitter does not shake the
// sound; an anchor that moves back drops the frames that would overlap what was handed over. Blocks
// that come before the first mark wait for it, up to two seconds at 48 kHz.
//
// The session calls it on its writer thread, one call at a time, so it holds no lock; blocks go to the
// handler asynchronously on the handler's sample queue.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AudioFiles/PCMFormat.h"
#include "Capture/CaptureSampleSink.h"
#include "VideoRecorderModel/CaptureBackends.h"

namespace quorvel {

class TapSoundSink final : public CaptureSampleSink {
 public:
  static constexpr double lowestRate = 8000;
  static constexpr double highestRate = 384000;
  // Frames held back, at most, while no mark has come.
  static constexpr std::int64_t pendingLimit = 96000;
  // Louder than this is sound; anything up to it is silence.
  static constexpr float heardLevel = 0.001F;
  // How far, in seconds, a mark may stray from the anchor's prediction and leave the anchor alone.
  static constexpr double anchorTolerance = 0.02;
  // A block that starts less than this many seconds after the previous one's end starts at that end.
  static constexpr double closedGap = 0.001;

  // `events` hears `heard` once, on the session's writer thread.
  TapSoundSink(std::shared_ptr<CaptureSampleHandling> handler, std::function<void(WindowSoundEvent)> events);

  // Takes a finite rate from 8000 to 384000 Hz and at least one channel; refuses anything else with
  // TapSoundSinkError's sentence.
  Expected<void, std::string> prepare(std::int64_t channelCount, double sampleRate) override;
  // Never refuses; blocks without frames or channels are ignored.
  Expected<void, std::string> write(const float* samples, std::int64_t frameCount, std::int64_t channelCount) override;
  void addMarks(const std::vector<TimelineMark>& marks) override;
  // Drops the blocks still waiting for a mark; the anchor and what was heard stay.
  void finish() override;

  // Interleaved stereo: one channel copied into both, of more the first two.
  static std::vector<float> stereoSamples(const float* samples, std::int64_t frameCount, std::int64_t channelCount);

 private:
  struct Anchor {
    // Host-clock nanoseconds.
    std::int64_t hostTime = 0;
    std::int64_t fileFrame = 0;
  };
  struct PendingBlock {
    std::vector<float> samples;
    std::int64_t firstFrame = 0;
  };

  // Host-clock nanoseconds at which the anchor puts `frame`.
  std::int64_t predictedTime(const Anchor& anchor, std::int64_t frame) const;
  void deliver(std::vector<float> samples, std::int64_t firstFrame);

  std::shared_ptr<CaptureSampleHandling> handler_;
  std::function<void(WindowSoundEvent)> events_;
  // The rate and channels of every block made; absent until prepared.
  std::optional<PCMFormat> format_;
  double sampleRate_ = 48000;
  std::int32_t timescale_ = 48000;
  std::int64_t framesHandedOver_ = 0;
  std::optional<Anchor> anchor_;
  std::deque<PendingBlock> pending_;
  std::int64_t pendingFrames_ = 0;
  // Host-clock nanoseconds.
  std::optional<std::int64_t> lastEnd_;
  bool heard_ = false;
};

}  // namespace quorvel
