// The corner mark's per-frame cost: blending it into a 1080p frame against copying that frame once, and
// a whole marked copy (pooled frame, scaling copy, blend) against the plain scaling copy it adds to.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "QuorvelCore/Product/NumberLocale.h"
#include "VideoMark/ClipMarkImage.h"
#include "VideoMark/MarkedFrames.h"

namespace quorvel {
namespace {

constexpr std::int64_t markWidth = 1920;
constexpr std::int64_t markHeight = 1080;

// The view points into the struct's own bytes, so the two must stay together: a copied BgraFrame
// would still view the original's buffer. A row takes 4 × 1920 = 7680 bytes without padding, the
// whole frame 7680 × 1080 = 8,294,400.
struct BgraFrame {
  std::vector<std::uint8_t> bytes;
  PixelBufferView view;

  BgraFrame() : bytes(static_cast<std::size_t>(4 * markWidth * markHeight)) {
    // The fixed seed fills each frame with the same noise, so runs stay comparable.
    std::mt19937 random(1080);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    view.pixelFormat = PixelFormat::bgra;
    view.width = markWidth;
    view.height = markHeight;
    view.planeCount = 1;
    view.planes[0] = {bytes.data(), markWidth, markHeight, 4 * markWidth, static_cast<std::int64_t>(bytes.size())};
  }
};

void frameCopy(benchmark::State& state) {
  const BgraFrame frame;
  std::vector<std::uint8_t> target(frame.bytes.size());
  for (auto _ : state) {
    std::memcpy(target.data(), frame.bytes.data(), frame.bytes.size());
    // Nothing reads the target afterwards; without this the compiler could drop the copy.
    benchmark::ClobberMemory();
  }
}

void blend(benchmark::State& state) {
  const auto image = ClipMarkImage::fromTable(ClipMarkLayout(markWidth, markHeight));
  if (!image) {
    state.SkipWithError(image.error().reason().c_str());
    return;
  }
  BgraFrame frame;
  for (auto _ : state) {
    // The frame is not restored between passes: from the second one on, the mark is blended over
    // pixels that already carry it.
    benchmark::DoNotOptimize(image->blend(frame.view));
    benchmark::ClobberMemory();
  }
}

BENCHMARK(blend)->Name("mark blend 1080p bgra")->Unit(benchmark::kMicrosecond);
BENCHMARK(frameCopy)->Name("mark blend 1080p bgra/reference")->Unit(benchmark::kMicrosecond);

// Qt keeps references to the argument count and array, so they are static like the application,
// which is built on the first call. The platform is chosen before the constructor reads it; the C
// locale is set afterwards because on Unix the constructor takes the locale from the environment.
void ensureApplication() {
  static int argumentCount = 1;
  static char name[] = "CornerMarkBenchmark";
  static char* arguments[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication application(argumentCount, arguments);
  NumberLocale::useC();
}

void markedCopy(benchmark::State& state) {
  ensureApplication();
  auto frames = MarkedFrames::make(markWidth, markHeight, PixelFormat::bgra, 12);
  if (!frames) {
    state.SkipWithError(frames.error().reason().c_str());
    return;
  }
  const BgraFrame frame;
  for (auto _ : state) {
    // The reference ends with the pass, so one marked frame is let go before the next is asked
    // for.
    FrameReference marked = (*frames)->marked(frame.view, {});
    if (!marked) state.SkipWithError("a frame was dropped");
    benchmark::DoNotOptimize(marked.get());
  }
}

void scalingCopy(benchmark::State& state) {
  const BgraFrame frame;
  FrameReference target(av_frame_alloc());
  target->format = AV_PIX_FMT_BGRA;
  target->width = markWidth;
  target->height = markHeight;
  // The buffer's size follows from the format, width and height, which therefore have to be set
  // first.
  av_frame_get_buffer(target.get(), 64);
  // Made once outside the loop, so that its setup is not timed.
  SwsContext* context = sws_getContext(markWidth, markHeight, AV_PIX_FMT_BGRA, markWidth, markHeight, AV_PIX_FMT_BGRA,
                                       SWS_BILINEAR, nullptr, nullptr, nullptr);
  const std::uint8_t* source[4] = {frame.bytes.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {4 * markWidth, 0, 0, 0};
  for (auto _ : state) {
    sws_scale(context, source, strides, 0, markHeight, target->data, target->linesize);
    benchmark::ClobberMemory();
  }
  sws_freeContext(context);
}

BENCHMARK(markedCopy)->Name("marked frame 1080p bgra")->Unit(benchmark::kMicrosecond);
BENCHMARK(scalingCopy)->Name("marked frame 1080p bgra/reference")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvel
