/*
 * Moves captured audio from the ring to its destination and measures it on the way. Each drain()
 * first passes on the timing marks, then reads blocks, mixes them down if asked, writes them and
 * adds them to the totals and the current minute. finish() drains once more, closes the partial
 * minute, takes the snapshot and calls close(), which completes the file or the sink. Levels are
 * taken after the mix, so they describe what was written, not what was captured.
 */
#include "Capture/CaptureWriter.h"

#include <algorithm>
#include <cmath>

#include "Capture/CaptureSampleSink.h"

namespace quorvel {
namespace {

// Sixty-four running lanes, so the loops vectorise and enough sums run side by side to hide the adds'
// latency, without reordering any one lane's sum.
constexpr std::int64_t lanes = 64;

struct Levels {
  float peak = 0;
  float squares = 0;
};

// Peak and squares in two passes over the lanes: the compiler vectorises each pass, not the pair.
Levels levelsOf(const float* samples, std::int64_t count) {
  float peak[lanes] = {};
  float squares[lanes] = {};
  const std::int64_t whole = count - count % lanes;
  for (std::int64_t index = 0; index < whole; index += lanes) {
    for (std::int64_t offset = 0; offset < lanes; ++offset) {
      const float magnitude = std::fabs(samples[index + offset]);
      peak[offset] = peak[offset] < magnitude ? magnitude : peak[offset];
    }
  }
  for (std::int64_t index = 0; index < whole; index += lanes) {
    for (std::int64_t offset = 0; offset < lanes; ++offset)
      squares[offset] += samples[index + offset] * samples[index + offset];
  }
  for (std::int64_t index = whole; index < count; ++index) {
    peak[0] = std::max(peak[0], std::fabs(samples[index]));
    squares[0] += samples[index] * samples[index];
  }
  Levels levels;
  for (std::int64_t offset = 0; offset < lanes; ++offset) {
    levels.peak = std::max(levels.peak, peak[offset]);
    levels.squares += squares[offset];
  }
  return levels;
}

// `samples` must be positive; the callers see to that.
float rootMean(double sumOfSquares, std::int64_t samples) {
  return static_cast<float>(std::sqrt(sumOfSquares / static_cast<double>(samples)));
}

// At least 1; a rate that is not a number gives 1, an infinite one a minute no capture reaches.
std::int64_t framesPerMinute(double sampleRate) {
  const double frames = std::round(sampleRate * 60);
  return frames >= 1 ? static_cast<std::int64_t>(std::min(frames, 1e18)) : 1;
}

}  // namespace

// Leaves exactly one of sink and file in place. With a sink, the output path and bit depth go
// unused.
Expected<std::unique_ptr<CaptureWriter>, CaptureError> CaptureWriter::make(Setup setup) {
  const std::int64_t inputChannels = setup.ring->channelCount();
  const std::int64_t outputChannels = setup.mono ? 1 : inputChannels;
  std::optional<PCMFileWriter> file;
  if (setup.sink) {
    auto prepared = setup.sink->prepare(outputChannels, setup.sampleRate);
    if (!prepared) return unexpected(CaptureError::writer(std::move(prepared.error())));
  } else {
    auto created = PCMFileWriter::create(setup.outputURL, PCMFormat{setup.sampleRate, outputChannels}, setup.bitDepth);
    if (!created) return unexpected(CaptureError::writer(created.error().reason()));
    file.emplace(std::move(*created));
  }
  return std::unique_ptr<CaptureWriter>(new CaptureWriter(std::move(setup), std::move(file)));
}

CaptureWriter::CaptureWriter(Setup setup, std::optional<PCMFileWriter> file)
    : ring_(std::move(setup.ring)),
      file_(std::move(file)),
      sink_(std::move(setup.sink)),
      marks_(std::move(setup.marks)),
      inputChannels_(ring_->channelCount()),
      outputChannels_(setup.mono ? 1 : inputChannels_),
      input_(static_cast<std::size_t>(inputChannels_ * blockFrames)),
      monoMix_(setup.mono && inputChannels_ > 1 ? static_cast<std::size_t>(blockFrames) : 0),
      markBuffer_(static_cast<std::size_t>(markBlock)),
      minuteFrames_(framesPerMinute(setup.sampleRate)),
      decimator_(TimelineDecimator::forClock(setup.sampleRate, setup.hostTicksPerSecond)) {}

Expected<CaptureWriter::Drained, CaptureError> CaptureWriter::drain() {
  std::int64_t drained = 0;
  bool silent = true;
  std::optional<CaptureError> failure;
  // Marks first: a cycle's mark goes in before its frames, so the sink knows how to time every frame
  // it is handed, also right after the timing moved.
  drainMarks();
  for (std::int64_t frames = ring_->read(input_.data(), blockFrames); frames > 0;
       frames = ring_->read(input_.data(), blockFrames)) {
    const float* samples = input_.data();
    if (!monoMix_.empty()) {
      mix(frames);
      samples = monoMix_.data();
    }
    const std::int64_t count = frames * outputChannels_;
    const Levels levels = levelsOf(samples, count);
    // The totals are updated after the write succeeds, so a refused block is not counted, though
    // it has already left the ring.
    if (auto written = write(samples, frames); !written) {
      failure = std::move(written.error());
      break;
    }
    peak_ = std::max(peak_, levels.peak);
    sumOfSquares_ += levels.squares;
    samplesWritten_ += count;
    framesWritten_ += frames;
    accumulateMinutes(samples, frames, levels.squares);
    drained += frames;
    silent = silent && levels.peak <= silenceLevel;
  }
  if (failure) return unexpected(std::move(*failure));
  // An empty drain is not called silent: no frames is no evidence of silence.
  return Drained{drained, silent && drained > 0};
}

Expected<void, CaptureError> CaptureWriter::write(const float* samples, std::int64_t frames) {
  if (sink_) {
    auto written = sink_->write(samples, frames, outputChannels_);
    if (!written) return unexpected(CaptureError::writer(std::move(written.error())));
  } else if (file_) {
    auto written = file_->write(samples, frames);
    if (!written) return unexpected(CaptureError::writer(written.error().reason()));
  }
  return {};
}

// Averages each frame: stereo samples 0.5 and -0.1 give about 0.2. The caller makes sure that
// monoMix_ has been allocated and that `frames` is at most blockFrames.
void CaptureWriter::mix(std::int64_t frames) {
  // The channels summed in order, then scaled: the average, to the bit what summing whole channels one
  // after the other gives. Stereo, the common tap, has a loop the compiler can vectorise.
  const float scale = 1.0F / static_cast<float>(inputChannels_);
  const float* in = input_.data();
  float* out = monoMix_.data();
  if (inputChannels_ == 2) {
    for (std::int64_t index = 0; index < frames; ++index) out[index] = (in[2 * index] + in[2 * index + 1]) * scale;
    return;
  }
  for (std::int64_t index = 0; index < frames; ++index, in += inputChannels_) {
    float sum = in[0];
    for (std::int64_t channel = 1; channel < inputChannels_; ++channel) sum += in[channel];
    out[index] = sum * scale;
  }
}

// Splits a block where a minute ends. With 2880000 frames a minute and 2879000 already counted, a
// block of 4096 gives a piece of 1000, which completes the minute, and one of 3096, which opens
// the next. The squares of split pieces are measured again, since blockSquares covers the whole
// block.
void CaptureWriter::accumulateMinutes(const float* samples, std::int64_t frames, float blockSquares) {
  std::int64_t done = 0;
  while (done < frames) {
    const std::int64_t piece = std::min(frames - done, minuteFrames_ - minuteFramesSoFar_);
    // A block inside one minute is one piece, whose squares the block's levels already hold.
    minuteSumOfSquares_ +=
        piece == frames ? blockSquares : levelsOf(samples + done * outputChannels_, piece * outputChannels_).squares;
    minuteSamples_ += piece * outputChannels_;
    minuteFramesSoFar_ += piece;
    done += piece;
    if (minuteFramesSoFar_ == minuteFrames_) {
      perMinuteRMS_.push_back(rootMean(minuteSumOfSquares_, std::max<std::int64_t>(minuteSamples_, 1)));
      minuteSumOfSquares_ = 0;
      minuteSamples_ = 0;
      minuteFramesSoFar_ = 0;
    }
  }
}

void CaptureWriter::drainMarks() {
  if (!marks_) return;
  for (std::int64_t count = marks_->read(markBuffer_.data(), markBlock); count > 0;
       count = marks_->read(markBuffer_.data(), markBlock)) {
    for (std::int64_t index = 0; index < count; ++index) decimator_.add(markBuffer_[static_cast<std::size_t>(index)]);
  }
  forwardMarks();
}

// forwardedMarks_ counts the kept marks already handed over and serves as the start of the next
// batch, which relies on kept() growing at its end without losing or reordering marks.
void CaptureWriter::forwardMarks() {
  const auto& kept = decimator_.kept();
  if (!sink_ || forwardedMarks_ >= kept.size()) return;
  sink_->addMarks(std::vector<TimelineMark>(kept.begin() + static_cast<std::ptrdiff_t>(forwardedMarks_), kept.end()));
  forwardedMarks_ = kept.size();
}

// Minutes are listed once complete, so the current one is missing until finish() adds it. Before
// the first sample the RMS is 0 rather than 0 divided by 0.
CaptureWriter::Snapshot CaptureWriter::snapshot() const {
  return Snapshot{framesWritten_, peak_, samplesWritten_ >= 1 ? rootMean(sumOfSquares_, samplesWritten_) : 0.0F,
                  perMinuteRMS_};
}

Expected<CaptureWriter::Snapshot, CaptureError> CaptureWriter::finish() {
  // The drain's error is the one returned; a further failure while closing is dropped.
  if (auto drained = drain(); !drained) {
    (void)close();
    return unexpected(std::move(drained.error()));
  }
  // A capture of 90 s gets two values, the second over its last 30 s. One of exactly 120 s also
  // gets two, as no samples are pending.
  if (minuteSamples_ >= 1) {
    perMinuteRMS_.push_back(rootMean(minuteSumOfSquares_, minuteSamples_));
    minuteSumOfSquares_ = 0;
    minuteSamples_ = 0;
    minuteFramesSoFar_ = 0;
  }
  Snapshot result = snapshot();
  if (auto closed = close(); !closed) return unexpected(std::move(closed.error()));
  return result;
}

Expected<void, CaptureError> CaptureWriter::close() {
  // Comes before forwardMarks(), so that a mark kept at the very end still reaches the sink.
  decimator_.finish();
  Expected<void, CaptureError> result;
  if (file_) {
    if (auto finished = file_->finish(); !finished)
      result = unexpected(CaptureError::writer(finished.error().reason()));
  }
  if (sink_) {
    forwardMarks();
    sink_->finish();
  }
  return result;
}

}  // namespace quorvel
