// The capture's two per-block paths against memcpy of the same bytes: one real-time input cycle (a mark
// and the samples into the rings) and one writer drain of 4096-frame blocks mixed to mono and measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Capture/CaptureSampleSink.h"
#include "Capture/CaptureWriter.h"
#include "Capture/IOContext.h"

namespace quorvel {
namespace {

constexpr std::int64_t cycleFrames = 480;
constexpr std::int64_t channels = 2;
constexpr std::int64_t cycles = 256;
constexpr std::int64_t drainFrames = 4096;
constexpr std::int64_t drains = 64;

std::vector<float> noise(std::int64_t samples) {
  std::vector<float> values(static_cast<std::size_t>(samples));
  for (std::size_t index = 0; index < values.size(); ++index)
    values[index] = static_cast<float>(index % 1000) / 1000.0F - 0.5F;
  return values;
}

// Takes the samples and keeps nothing, as a sink that hands them on elsewhere does.
class DiscardingSink final : public CaptureSampleSink {
 public:
  Expected<void, std::string> prepare(std::int64_t, double) override { return {}; }
  Expected<void, std::string> write(const float* samples, std::int64_t, std::int64_t) override {
    benchmark::DoNotOptimize(samples);
    return {};
  }
  void addMarks(const std::vector<TimelineMark>&) override {}
  void finish() override {}
};

// One pass writes every cycle to its own place, as the ring does between two drains; the reference
// copies each block to its own place in as much memory.
void captureInputCycle(benchmark::State& state) {
  const auto ring = std::make_shared<SPSCRingBuffer>(cycles * cycleFrames, channels);
  const auto marks = std::make_shared<SPSCMarkRing>(cycles);
  IOContext context(ring, marks, channels * 4, true, 0);
  const std::vector<float> block = noise(cycleFrames * channels);
  const InputBuffer buffer{channels, cycleFrames * channels * 4, block.data()};
  std::vector<TimelineMark> marksOut(cycles);
  std::int64_t sampleTime = 0;
  for (auto _ : state) {
    for (std::int64_t cycle = 0; cycle < cycles; ++cycle, sampleTime += cycleFrames) {
      captureInput(InputBufferList{1, &buffer},
                   InputTimeStamp{3, static_cast<std::uint64_t>(sampleTime) * 20'833, static_cast<double>(sampleTime)},
                   context);
    }
    state.PauseTiming();
    ring->reset();
    marks->read(marksOut.data(), cycles);
    state.ResumeTiming();
  }
}
BENCHMARK(captureInputCycle)->Name("capture input")->Unit(benchmark::kMicrosecond);

void captureInputCycleReference(benchmark::State& state) {
  const std::vector<float> block = noise(cycleFrames * channels);
  std::vector<float> out(static_cast<std::size_t>(cycles) * block.size());
  for (auto _ : state) {
    for (std::int64_t cycle = 0; cycle < cycles; ++cycle) {
      std::memcpy(out.data() + cycle * cycleFrames * channels, block.data(), block.size() * sizeof(float));
      benchmark::ClobberMemory();
    }
    state.PauseTiming();
    benchmark::DoNotOptimize(out.data());
    state.ResumeTiming();
  }
}
BENCHMARK(captureInputCycleReference)->Name("capture input/reference")->Unit(benchmark::kMicrosecond);

void captureDrain(benchmark::State& state) {
  // Filled outside the timing; one drain empties it in 4096-frame blocks.
  const auto ring = std::make_shared<SPSCRingBuffer>(drains * drainFrames, channels);
  auto writer = std::move(*CaptureWriter::make(
      {ring, nullptr, 1e9, 48000, true, std::make_shared<DiscardingSink>(), {}, PCMBitDepth::float32}));
  const std::vector<float> block = noise(drainFrames * channels);
  for (auto _ : state) {
    state.PauseTiming();
    for (std::int64_t drain = 0; drain < drains; ++drain) ring->write(block.data(), drainFrames);
    state.ResumeTiming();
    benchmark::DoNotOptimize(writer->drain());
  }
}
BENCHMARK(captureDrain)->Name("capture drain")->Unit(benchmark::kMillisecond);

// Each block from its own place, as the drain reads them from the ring, into one block of scratch.
void captureDrainReference(benchmark::State& state) {
  const std::vector<float> block = noise(drainFrames * channels);
  std::vector<float> source(static_cast<std::size_t>(drains) * block.size());
  for (std::int64_t drain = 0; drain < drains; ++drain) {
    std::copy(block.begin(), block.end(), source.begin() + drain * drainFrames * channels);
  }
  std::vector<float> out(block.size());
  for (auto _ : state) {
    for (std::int64_t drain = 0; drain < drains; ++drain) {
      std::memcpy(out.data(), source.data() + drain * drainFrames * channels, block.size() * sizeof(float));
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(captureDrainReference)->Name("capture drain/reference")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
