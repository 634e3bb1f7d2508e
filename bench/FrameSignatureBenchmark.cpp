// The signature of one full-HD frame against copying the same bytes once: the signature reads every
// pixel once, so memory bandwidth is the floor it is measured against.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "Understanding/Pictures/FrameSignature.h"

namespace quorvel {
namespace {

constexpr std::int64_t width = 1920;
constexpr std::int64_t height = 1080;

// Seeded noise, so that no block is cheaper than another.
const PixelImage& frame() {
  static const PixelImage made = [] {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(4 * width * height));
    std::mt19937 random(1920);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return PixelImage{width, height, 4 * width, PixelBytes(std::move(bytes))};
  }();
  return made;
}

void countFrames(benchmark::State& state) {
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void signature(benchmark::State& state) {
  const PixelImage& image = frame();
  for (auto _ : state) benchmark::DoNotOptimize(FrameSignature::make(image, FrameSignature::blockSize));
  countFrames(state);
}
BENCHMARK(signature)->Name("frame signature")->Unit(benchmark::kMillisecond);

void copy(benchmark::State& state) {
  const std::span<const std::uint8_t> bytes = frame().bgra.bytes();
  std::vector<std::uint8_t> target(bytes.size());
  for (auto _ : state) {
    std::memcpy(target.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  }
  countFrames(state);
}
BENCHMARK(copy)->Name("frame signature/reference")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
