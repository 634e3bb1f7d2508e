// The audio engine's hot paths against the plainest work that moves the same bytes: the sound and
// mark rings against memcpy, the clock fit against one plain pass over the marks, and writing 24-bit
// sound files against write(2) of the same number of bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AudioFiles/PCMFileWriter.h"
#include "MediaModel/CaptureTimeline.h"
#include "RealtimeAudio/SPSCMarkRing.h"
#include "RealtimeAudio/SPSCRingBuffer.h"
#include "Support/TestFolders.h"

namespace quorvel {
namespace {

// Each measured path is paired with a plainer one registered under the same name plus
// "/reference", and both move the same amount of data per pass, so their times can be set side by
// side. Inputs are built before the timed loops, which leaves only the move, the fit or the file
// write in the measure. The two clock benchmarks share one timeline that is built once, and the
// two file benchmarks write into the same folder. A change to a size or loop on one side has to be
// made on the other too, or the ratio loses its meaning.
constexpr std::int64_t blockFrames = 512;
constexpr std::int64_t channels = 2;
constexpr std::int64_t blocks = 1024;
constexpr std::int64_t markCount = 86'400;
constexpr std::int64_t fileFrames = 1 << 20;

// Despite the name, the values are a repeatable ramp from -0.5 to 0.499 that restarts every 1000
// samples: index 250 and index 1250 both give -0.25. Runs therefore work on identical input.
std::vector<float> noise(std::int64_t samples) {
  std::vector<float> values(static_cast<std::size_t>(samples));
  for (std::size_t index = 0; index < values.size(); ++index)
    values[index] = static_cast<float>(index % 1000) / 1000.0F - 0.5F;
  return values;
}

void soundRing(benchmark::State& state) {
  // 4096 frames hold eight blocks, so the writes wrap every eighth block.
  SPSCRingBuffer ring(4096, channels);
  const std::vector<float> block = noise(blockFrames * channels);
  std::vector<float> out(block.size());
  for (auto _ : state) {
    // Each block is read back before the next is written, so the ring holds at most one block. A
    // pass moves 1024 blocks of 512 × 2 floats, which is 4 MiB.
    for (std::int64_t index = 0; index < blocks; ++index) {
      ring.write(block.data(), blockFrames);
      ring.read(out.data(), blockFrames);
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(soundRing)->Name("sound ring")->Unit(benchmark::kMillisecond);

void soundRingReference(benchmark::State& state) {
  const std::vector<float> block = noise(blockFrames * channels);
  std::vector<float> out(block.size());
  for (auto _ : state) {
    for (std::int64_t index = 0; index < blocks; ++index) {
      std::memcpy(out.data(), block.data(), block.size() * sizeof(float));
      // Makes the compiler treat every copy as observed; without it the identical copies of an
      // unchanged block could be merged into one.
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(soundRingReference)->Name("sound ring/reference")->Unit(benchmark::kMillisecond);

// One mark written per input cycle; the writer takes them up to 256 at a time.
constexpr std::int64_t markBatch = 256;

void markRing(benchmark::State& state) {
  SPSCMarkRing ring(1024);
  std::vector<TimelineMark> read(markBatch);
  for (auto _ : state) {
    // 86,400 is not a multiple of 256, so the last batch starts at 86,272 and runs past the count:
    // 338 batches, or 86,528 marks. The reference uses the same bounds and copies as many.
    for (std::int64_t index = 0; index < markCount; index += markBatch) {
      for (std::int64_t mark = index; mark < index + markBatch; ++mark) {
        ring.write(static_cast<std::uint64_t>(mark), static_cast<double>(mark), mark, 512, 3);
      }
      ring.read(read.data(), markBatch);
    }
    benchmark::DoNotOptimize(read.data());
  }
}
BENCHMARK(markRing)->Name("mark ring")->Unit(benchmark::kMillisecond);

void markRingReference(benchmark::State& state) {
  // The marks' values don't matter here, only that a batch has the same size in bytes as the one
  // read from the ring.
  std::vector<TimelineMark> source(markBatch, TimelineMark{1, 2, 3, 512, 3});
  std::vector<TimelineMark> read(markBatch);
  for (auto _ : state) {
    for (std::int64_t index = 0; index < markCount; index += markBatch) {
      std::memcpy(read.data(), source.data(), source.size() * sizeof(TimelineMark));
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(read.data());
  }
}
BENCHMARK(markRingReference)->Name("mark ring/reference")->Unit(benchmark::kMillisecond);

// A day of marks, one per second, with a discontinuity every hour.
const CaptureTimeline& day() {
  // Kept static because the benchmark library may call a benchmark function several times while it
  // settles the iteration count.
  static const CaptureTimeline timeline = [] {
    std::vector<TimelineMark> marks;
    for (std::int64_t second = 0; second < markCount; ++second) {
      // Second 0 counts as well, so the flag falls on 24 marks: 0, 3600 and so on up to 82,800.
      const std::uint32_t flags = second % 3600 == 0 ? 3 | TimelineMark::Flag::afterDiscontinuity : 3;
      // Host time and sample time advance in strict proportion, 1,000,000,000 ticks to 48,000
      // frames, so all marks lie on one line of about 20,833.33 ticks per frame, across the
      // discontinuities too.
      marks.push_back({static_cast<std::uint64_t>(second) * 1'000'000'000, static_cast<double>(second) * 48000.0,
                       second * 48000, 512, flags});
    }
    return CaptureTimeline(48000, 1e9, std::move(marks));
  }();
  return timeline;
}

void clockFit(benchmark::State& state) {
  // Fetched before the loop, so that building the timeline is not timed.
  const CaptureTimeline& timeline = day();
  for (auto _ : state) benchmark::DoNotOptimize(timeline.fittedTicksPerFrame());
}
BENCHMARK(clockFit)->Name("clock fit")->Unit(benchmark::kMillisecond);

void clockFitReference(benchmark::State& state) {
  const CaptureTimeline& timeline = day();
  for (auto _ : state) {
    double sum = 0;
    for (const TimelineMark& mark : timeline.marks) {
      // Both times go into the sum so that the pass has to load each of them.
      if (mark.isAnchor()) sum += mark.sampleTime + static_cast<double>(mark.hostTime);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(clockFitReference)->Name("clock fit/reference")->Unit(benchmark::kMillisecond);

std::filesystem::path benchFile(const char* name) { return std::filesystem::path(quorvel::testing::testBinaryFolder()) / name; }

void int24File(benchmark::State& state) {
  const std::vector<float> samples = noise(fileFrames * channels);
  for (auto _ : state) {
    // Creating and finishing the file are part of the measure, as is turning the float samples
    // into 24-bit ones.
    auto writer = PCMFileWriter::create(benchFile("bench-int24.wav"), {48000, channels}, PCMBitDepth::int24);
    if (!writer || !writer->write(samples) || !writer->finish()) state.SkipWithError("writing failed");
  }
  std::filesystem::remove(benchFile("bench-int24.wav"));
}
BENCHMARK(int24File)->Name("int24 wav")->Unit(benchmark::kMillisecond);

void int24FileReference(benchmark::State& state) {
  // Three bytes per sample: 1,048,576 frames × 2 channels × 3 gives 6,291,456 bytes, the size of
  // the sound data without any header.
  const std::string bytes(static_cast<std::size_t>(fileFrames * channels * 3), '\x11');
  for (auto _ : state) {
    const int file = ::open(benchFile("bench-plain.raw").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // A short write counts as a failure too, since the pass would then have moved fewer bytes than
    // it is compared for.
    if (file < 0 || ::write(file, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      state.SkipWithError("writing failed");
    }
    ::close(file);
  }
  // Removed only after the loop, so deletion is not timed and each pass after the first truncates
  // the file left by the one before.
  std::filesystem::remove(benchFile("bench-plain.raw"));
}
BENCHMARK(int24FileReference)->Name("int24 wav/reference")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
