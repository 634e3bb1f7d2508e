// Flattening a 5K screenshot that carries 40 annotations (texts, arrows, boxes, five long highlighter
// strokes and five large pixelated areas), measured against one plain copy of the picture drawn with
// the same painter: flattening must stay within a few copies of its picture.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

#include "Markup/Doubles/MarkupSamplePicture.h"
#include "Markup/Render/MarkupRenderer.h"

namespace quorvel {
namespace {

// Times the renderer's flattening called directly on the benchmark's thread, with no executor or
// store around it, beside a QPainter copy into a new image. Both sides read one shared sample
// picture, and the document is built once before the timed loop, so an iteration covers the
// rendering and the release of its result.
constexpr int flattenWidth = 5120;
constexpr int flattenHeight = 2880;

// Drawing text needs Qt's fonts, and those need a QGuiApplication, so this runs before any
// painting. The static makes later calls harmless.
void ensureFlattenApplication() {
  static int argumentCount = 1;
  static char name[] = "MarkupRenderBenchmark";
  static char* arguments[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication application(argumentCount, arguments);
}

// Made by the first call and kept until the process ends; callers share the same pixels and must
// not change them.
const std::shared_ptr<const QImage>& flattenPicture() {
  static const std::shared_ptr<const QImage> picture = MarkupSamplePicture::image(flattenWidth, flattenHeight);
  return picture;
}

MarkupDocument flattenDocument() {
  MarkupDocument document(MarkupPixelSize{flattenWidth, flattenHeight});
  const auto add = [&](MarkupShape shape) { document.annotations.push_back({Uuid::random(), std::move(shape)}); };
  // Five rounds of two and ten of three give the 40 annotations. The waves swing between y 250 and
  // 550, and the last area ends at x = 100 + 4 * 980 + 800 = 4820, within the picture.
  for (int index = 0; index < 5; ++index) {
    const double x = 100 + index * 980;
    add({MarkupPixelate{{x, 1500, 800, 600}, 24}});
    std::vector<MarkupPoint> points;
    for (int step = 0; step < 400; ++step) points.push_back({x + step * 2, 400 + 150 * std::sin(step / 20.0)});
    add({MarkupHighlight{std::move(points), MarkupColor::yellow, 24}});
  }
  for (int index = 0; index < 10; ++index) {
    const double x = 200 + index * 480;
    add({MarkupArrow{{x, 900}, {x + 300, 1200}, MarkupColor::red, 8}});
    add({MarkupBox{{x, 2200, 400, 300}, MarkupColor::blue, 6}});
    add({MarkupText{{x, 2550}, "Look here\nsecond line", MarkupColor::black, 36}});
  }
  return document;
}

void flatten(benchmark::State& state) {
  ensureFlattenApplication();
  const MarkupRenderer renderer(MarkupInks([](MarkupColor) { return MarkupInk::fromHex(0xE03020); }));
  const MarkupDocument document = flattenDocument();
  for (auto _ : state) {
    auto flattened = renderer.flatten(document, flattenPicture());
    // An empty result ends the run with an error instead of being dereferenced below.
    if (!flattened) {
      state.SkipWithError("the picture was not flattened");
      return;
    }
    benchmark::DoNotOptimize((*flattened)->constBits());
  }
}
BENCHMARK(flatten)->Name("markup flatten 5K 40 annotations")->Unit(benchmark::kMillisecond)->UseRealTime();

void drawnCopy(benchmark::State& state) {
  ensureFlattenApplication();
  for (auto _ : state) {
    // Allocated anew for each iteration, so the reference pays for the memory of a result image as
    // well as for the drawing.
    QImage copy(flattenWidth, flattenHeight, QImage::Format_RGB32);
    QPainter painter(&copy);
    painter.drawImage(0, 0, *flattenPicture());
    painter.end();
    benchmark::DoNotOptimize(copy.constBits());
  }
}
BENCHMARK(drawnCopy)->Name("markup flatten 5K 40 annotations/reference")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorvel
