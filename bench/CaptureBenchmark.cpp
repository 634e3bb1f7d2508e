// The capture's per-block paths against memcpy of the same bytes: one real-time input cycle (a mark
// and the samples into the rings), one writer drain of 4096-frame blocks mixed to mono and measured,
// and one live cycle that mixes four tap streams before the input takes them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Capture/CaptureSampleSink.h"
#include "Capture/CaptureWriter.h"
#include "Capture/IOContext.h"
#include "Capture/Live/TapCycle.h"
#include "Capture/Live/TapStaging.h"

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

constexpr std::size_t tapStreams = 4;
// Cycles between two rounds of deliveries: the streams' samples stay in the cache, as when each
// delivery is mixed soon after it came.
constexpr std::int64_t mixCycles = 16;

// The streams' deliveries are staged outside the timing; the measure is the clock's cycles mixing
// them and handing the mix on.
void captureTapMix(benchmark::State& state) {
  const auto ring = std::make_shared<SPSCRingBuffer>(mixCycles * cycleFrames, channels);
  const auto marks = std::make_shared<SPSCMarkRing>(mixCycles);
  TapCycle cycle(std::make_shared<IOContext>(ring, marks, channels * 4, true, 0), channels, 48000, cycleFrames,
                 tapStreams, 0);
  std::vector<std::unique_ptr<TapStaging>> stagings;
  for (std::size_t stream = 0; stream < tapStreams; ++stream) {
    stagings.push_back(std::make_unique<TapStaging>(mixCycles * cycleFrames + cycleFrames, channels, 0));
    cycle.attach(*stagings.back());
  }
  const std::vector<float> delivery = noise(mixCycles * cycleFrames * channels);
  std::vector<TimelineMark> marksOut(mixCycles);
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& staging : stagings) staging->push(delivery.data(), mixCycles * cycleFrames);
    ring->reset();
    marks->read(marksOut.data(), mixCycles);
    state.ResumeTiming();
    for (std::int64_t each = 0; each < mixCycles; ++each) cycle.run(cycleFrames, true, 0.001, 1'000'000'000'000);
  }
}
BENCHMARK(captureTapMix)->Name("capture tap mix")->Unit(benchmark::kMicrosecond);

void captureTapMixReference(benchmark::State& state) {
  const std::vector<float> block = noise(cycleFrames * channels);
  std::vector<float> out(static_cast<std::size_t>(mixCycles) * block.size());
  for (auto _ : state) {
    for (std::int64_t cycle = 0; cycle < mixCycles; ++cycle) {
      std::memcpy(out.data() + cycle * cycleFrames * channels, block.data(), block.size() * sizeof(float));
      benchmark::ClobberMemory();
    }
    state.PauseTiming();
    benchmark::DoNotOptimize(out.data());
    state.ResumeTiming();
  }
}
BENCHMARK(captureTapMixReference)->Name("capture tap mix/reference")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvel
