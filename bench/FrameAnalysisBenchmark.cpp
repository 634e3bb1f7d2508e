// The per-frame work of the protected-content analysis against copying the frame once: measuring a
// 4K picture reads a fixed grid, so it must cost a sliver of the copy, and feeding the monitor one
// 60 fps frame (with its judgement every half second) less still.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "VideoAnalysis/FrameAnalyzer.h"
#include "VideoAnalysis/ProtectedContentMonitor.h"

namespace quorvel {
namespace {

std::vector<std::uint8_t> noise(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::mt19937 random(2160);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

struct AnalysedFrame {
  std::vector<std::uint8_t> bytes;
  PixelBufferView view;
};

AnalysedFrame bgraFrame(std::int64_t width, std::int64_t height) {
  AnalysedFrame frame{noise(static_cast<std::size_t>(4 * width * height)), {}};
  frame.view.pixelFormat = PixelFormat::bgra;
  frame.view.width = width;
  frame.view.height = height;
  frame.view.planeCount = 1;
  frame.view.planes[0] = {frame.bytes.data(), width, height, 4 * width, static_cast<std::int64_t>(frame.bytes.size())};
  return frame;
}

AnalysedFrame nv12Frame(std::int64_t width, std::int64_t height) {
  const std::int64_t lumaSize = width * height;
  AnalysedFrame frame{noise(static_cast<std::size_t>(lumaSize + lumaSize / 2)), {}};
  frame.view.pixelFormat = PixelFormat::videoRange420;
  frame.view.width = width;
  frame.view.height = height;
  frame.view.planeCount = 2;
  frame.view.planes[0] = {frame.bytes.data(), width, height, width, lumaSize};
  frame.view.planes[1] = {frame.bytes.data() + lumaSize, width / 2, height / 2, width, lumaSize / 2};
  return frame;
}

void copyOf(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> target(bytes.size());
  for (auto _ : state) {
    std::memcpy(target.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  }
}

void statisticsOf(benchmark::State& state, const AnalysedFrame& frame) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(FrameAnalyzer::statistics(frame.view, FrameAnalyzer::defaultGridSize,
                                                       FrameAnalyzer::defaultInsetFraction, std::nullopt));
  }
}

void bgraStatistics(benchmark::State& state) { statisticsOf(state, bgraFrame(3840, 2160)); }
void bgraCopy(benchmark::State& state) { copyOf(state, bgraFrame(3840, 2160).bytes); }
void nv12Statistics(benchmark::State& state) { statisticsOf(state, nv12Frame(3840, 2160)); }
void nv12Copy(benchmark::State& state) { copyOf(state, nv12Frame(3840, 2160).bytes); }

BENCHMARK(bgraStatistics)->Name("frame statistics 4k bgra")->Unit(benchmark::kMicrosecond);
BENCHMARK(bgraCopy)->Name("frame statistics 4k bgra/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(nv12Statistics)->Name("frame statistics 4k nv12")->Unit(benchmark::kMicrosecond);
BENCHMARK(nv12Copy)->Name("frame statistics 4k nv12/reference")->Unit(benchmark::kMicrosecond);

// One frame of a long recording: counted, measured into a sample, its sound added, and every 30th
// frame the half-second judgement; the monitor's lists must stay short however long it runs.
void monitorFrame(benchmark::State& state) {
  ProtectedContentMonitor monitor(ProtectedContentMonitor::Configuration::standard, 0);
  const FrameSample normal{.status = FrameStatus::complete, .width = 1920, .height = 1080, .uniqueColourEstimate = 400};
  std::int64_t frame = 0;
  for (auto _ : state) {
    const double time = static_cast<double>(frame) / 60.0;
    monitor.countCompleteFrame(time);
    if (monitor.shouldAnalyze(time)) {
      FrameSample sample = normal;
      sample.time = time;
      sample.isUniform = (frame / 600) % 2 == 1;
      monitor.addFrame(sample);
    }
    monitor.addAudio(time, 1.0 / 60.0, true);
    if (frame % 30 == 29) benchmark::DoNotOptimize(monitor.decision(time));
    ++frame;
  }
}
void monitorCopy(benchmark::State& state) { copyOf(state, bgraFrame(1920, 1080).bytes); }

BENCHMARK(monitorFrame)->Name("monitor frame 60 fps")->Unit(benchmark::kMicrosecond);
BENCHMARK(monitorCopy)->Name("monitor frame 60 fps/reference")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvel
