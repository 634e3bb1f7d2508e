#pragma once
// The consumer side of the real-time input: empties the sample ring into a sound file or the caller's
// sink (mixed down to mono when asked), keeps the level measures of what it wrote, and thins the timing
// marks, handing the kept ones to the sink. One thread at a time; all scratch space is made up front,
// so a drain allocates only when a minute or a kept mark is added.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "AudioFiles/PCMFileWriter.h"
#include "Capture/CaptureError.h"
#include "Capture/TimelineDecimator.h"
#include "RealtimeAudio/SPSCMarkRing.h"
#include "RealtimeAudio/SPSCRingBuffer.h"

namespace quorvel {

class CaptureSampleSink;

class CaptureWriter {
 public:
  static constexpr std::int64_t blockFrames = 4096;
  static constexpr std::int64_t markBlock = 256;
  // A read whose every sample lies within this amplitude is silence.
  static constexpr float silenceLevel = 0.000001F;

  struct Snapshot {
    std::int64_t framesWritten = 0;
    float peak = 0;
    float rms = 0;
    std::vector<float> perMinuteRMS;
    bool operator==(const Snapshot&) const = default;
  };

  struct Drained {
    std::int64_t frames = 0;
    bool silent = false;
    bool operator==(const Drained&) const = default;
  };

  struct Setup {
    std::shared_ptr<SPSCRingBuffer> ring;
    std::shared_ptr<SPSCMarkRing> marks;
    double hostTicksPerSecond = 0;
    double sampleRate = 0;
    bool mono = false;
    // With a sink no file is made.
    std::shared_ptr<CaptureSampleSink> sink;
    std::filesystem::path outputURL;
    PCMBitDepth bitDepth = PCMBitDepth::float32;
  };

  // Prepares the sink or creates the file; a refusal of either is `writer`.
  static Expected<std::unique_ptr<CaptureWriter>, CaptureError> make(Setup setup);

  // Empties the sample ring in blocks of up to 4096 frames, then the mark ring. A refused write stops
  // at that block (which is not counted) but still hands over the drain's marks.
  Expected<Drained, CaptureError> drain();
  // The last drain, the partial minute, then close(). Closes even when the drain fails.
  Expected<Snapshot, CaptureError> finish();
  // Keeps the latest mark, completes the file, and hands the sink the last marks and finish(). The
  // file's completion failing is the answer; the sink is finished regardless.
  Expected<void, CaptureError> close();
  // Hands the sink the kept marks it has not had yet.
  void forwardMarks();

  Snapshot snapshot() const;
  const TimelineDecimator& decimator() const { return decimator_; }
  bool writesFile() const { return file_.has_value(); }

 private:
  CaptureWriter(Setup setup, std::optional<PCMFileWriter> file);

  // Hands one block on; the channel count is outputChannels_.
  Expected<void, CaptureError> write(const float* samples, std::int64_t frames);
  // Into monoMix_, from the frames read into input_.
  void mix(std::int64_t frames);
  void accumulateMinutes(const float* samples, std::int64_t frames, float blockSquares);
  void drainMarks();

  std::shared_ptr<SPSCRingBuffer> ring_;
  std::optional<PCMFileWriter> file_;
  std::shared_ptr<CaptureSampleSink> sink_;
  std::shared_ptr<SPSCMarkRing> marks_;
  std::int64_t inputChannels_;
  std::int64_t outputChannels_;
  std::vector<float> input_;
  // Empty unless several channels are mixed down.
  std::vector<float> monoMix_;
  std::vector<TimelineMark> markBuffer_;
  std::int64_t minuteFrames_;
  TimelineDecimator decimator_;
  float peak_ = 0;
  double sumOfSquares_ = 0;
  std::int64_t samplesWritten_ = 0;
  std::int64_t framesWritten_ = 0;
  double minuteSumOfSquares_ = 0;
  std::int64_t minuteSamples_ = 0;
  std::int64_t minuteFramesSoFar_ = 0;
  std::vector<float> perMinuteRMS_;
  std::size_t forwardedMarks_ = 0;
};

}  // namespace quorvel
