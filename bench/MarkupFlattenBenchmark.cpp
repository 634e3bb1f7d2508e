// Flattening a 5K screenshot with 40 annotations of every kind (ten texts, ten arrows, ten boxes, five
// 400-point highlighter strokes, five 800 x 600 pixelated areas) through the flattener, against one
// drawImage copy of the picture: what any flattening costs at the least.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <memory>
#include <vector>

#include "Markup/Doubles/InMemoryMarkupStore.h"
#include "Markup/Doubles/FakeMarkupPictures.h"
#include "Markup/Doubles/MarkupSamplePicture.h"
#include "Markup/Flattening/MarkupFlattener.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Product/NumberLocale.h"

namespace quorvel {
namespace {

// Times a whole flattening through the asynchronous flattener beside a bare QPainter copy of the
// same sample picture. The measured side prepares document, original and flattener once, then each
// iteration spawns one flattening on the global executor and blocks until it ends. The reference
// allocates and paints a new image per iteration on the benchmark's own thread.
constexpr std::int64_t flattenWidth = 5120;
constexpr std::int64_t flattenHeight = 2880;

// QGuiApplication refers to the argument count and array for as long as it lives, hence the
// statics. The platform must be chosen before the application is constructed; the locale call
// follows it, since on Unix that construction adopts the system locale.
void ensureFlattenApplication() {
  static int argumentCount = 1;
  static char name[] = "MarkupFlattenBenchmark";
  static char* arguments[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication application(argumentCount, arguments);
  NumberLocale::useC();
}

// Each kind keeps to its own band of the picture: the stroke points lie between y 1200 and 1448,
// the areas between 1900 and 2500. The last area ends at x = 100 + 4 * 1000 + 800 = 4900, inside
// the 5120 pixels.
MarkupDocument flattenDocument() {
  MarkupDocument document(MarkupPixelSize{flattenWidth, flattenHeight});
  const auto add = [&document](MarkupShape shape) { document.annotations.push_back({Uuid::random(), shape}); };
  for (int index = 0; index < 10; ++index) {
    const double x = 200 + index * 480;
    add({MarkupText{{x, 100}, "Look here\nand here", MarkupColor::red, 40}});
    add({MarkupArrow{{x, 400}, {x + 300, 700}, MarkupColor::blue, 8}});
    add({MarkupBox{{x, 800, 400, 250}, MarkupColor::green, 8}});
  }
  for (int stroke = 0; stroke < 5; ++stroke) {
    std::vector<MarkupPoint> points;
    for (int index = 0; index < 400; ++index) points.push_back({100.0 + index * 12, 1200.0 + stroke * 60 + index % 9});
    add({MarkupHighlight{std::move(points), MarkupColor::yellow, 32}});
  }
  for (int area = 0; area < 5; area++) add({MarkupPixelate{{100.0 + area * 1000, 1900, 800, 600}, 24}});
  return document;
}

void flatten(benchmark::State& state) {
  ensureFlattenApplication();
  ManualExecutor main;
  const auto flattener = std::make_shared<MarkupFlattener>(
      MarkupRenderer(MarkupInks([](MarkupColor) { return MarkupInk::fromHex(0xE53935); })),
      std::make_shared<InMemoryMarkupStore>(main),
      std::make_shared<FakeMarkupPictures>(MarkupPixelSize{flattenWidth, flattenHeight}, 2.0),
      ProductIdentity::placeholder());
  const MarkupOriginal original =
      MarkupOriginal::make(MarkupSamplePicture::image(flattenWidth, flattenHeight), "/bench/shot.png", 2.0);
  const MarkupDocument document = flattenDocument();
  for (auto _ : state) {
    const auto handle = spawn(globalExecutor(), flattener->flatten(document, original));
    const auto flattened = blockingWait(handle, std::chrono::minutes(1));
    // Tells apart a wait that brought no value, a flattening without a result and a result that
    // reports no change, so that a run without real work is not timed as a fast one.
    if (!flattened || !*flattened || !(*flattened)->isChanged) {
      state.SkipWithError("nothing was flattened");
      return;
    }
  }
}
// Wall-clock time, because the work runs on the executor while this thread mostly waits.
BENCHMARK(flatten)->Name("markup flatten 5K 40 annotations")->Unit(benchmark::kMillisecond)->UseRealTime();

void drawImageCopy(benchmark::State& state) {
  const auto picture = MarkupSamplePicture::image(flattenWidth, flattenHeight);
  for (auto _ : state) {
    // Taking the picture's own format keeps a pixel format conversion out of the reference.
    QImage copy(picture->size(), picture->format());
    copy.setColorSpace(picture->colorSpace());
    QPainter painter(&copy);
    painter.drawImage(0, 0, *picture);
    painter.end();
    benchmark::DoNotOptimize(copy.constBits());
  }
}
BENCHMARK(drawImageCopy)
    ->Name("markup flatten 5K 40 annotations/reference")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace quorvel
