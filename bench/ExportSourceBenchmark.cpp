// Opening a two-hour recording for export: its 432,000 frame times, with the pauses a recording has,
// become an export source with up to 2,000,000 cut points. Against sorting the same times once, which
// any reading of the times costs at least.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Export/Values/ExportSource.h"

namespace quorvel {
namespace {

constexpr std::int64_t frameCount = 2 * 60 * 60 * 60;
constexpr std::int32_t timescale = 600;

// 60 frames a second, paused for ten seconds after every hundredth frame.
std::vector<ExportTime> recordingTimes() {
  std::vector<ExportTime> times;
  times.reserve(frameCount);
  std::int64_t tick = 0;
  for (std::int64_t i = 0; i < frameCount; ++i) {
    times.emplace_back(tick, timescale);
    tick += timescale / 60;
    if (i % 100 == 99) tick += 10 * timescale;
  }
  return times;
}

void exportSource(benchmark::State& state) {
  const std::vector<ExportTime> times = recordingTimes();
  const ExportTime end(times.back().value + timescale / 60, timescale);
  for (auto _ : state) {
    const ExportSource source("/Recordings/Long.mov", {1920, 1080}, *ExportFrames::make(times, end), 60, true, true);
    benchmark::DoNotOptimize(source.cuts.count());
  }
  const ExportSource source("/Recordings/Long.mov", {1920, 1080}, *ExportFrames::make(times, end), 60, true, true);
  state.counters["cut points"] = static_cast<double>(source.cuts.count());
}

void sortedTimes(benchmark::State& state) {
  const std::vector<ExportTime> times = recordingTimes();
  for (auto _ : state) {
    std::vector<ExportTime> copy = times;
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
}

BENCHMARK(exportSource)->Name("export source two hours")->Unit(benchmark::kMillisecond);
BENCHMARK(sortedTimes)->Name("export source two hours/reference")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
