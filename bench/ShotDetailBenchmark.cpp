// The screenshot detail over a 5120 × 2880 picture with 2,000 word boxes shown, in a 1440 × 900
// window: making the view and its first paint from the cached thumbnail (against painting that
// thumbnail into the same place with bare QPainter calls), a repaint of the picture area, and one zoom
// step (a click on zoom in or zoom out by turns) with the repaint it asks for in the window's backing
// store, what it asks to be made off the main thread made before the next click; the last two against
// bare QPainter calls drawing the same picture and boxes. Repaint and zoom step are timed step by step
// and give their median and 95th percentile ("median ms", "p95 ms"). One frame at 60 Hz has 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QToolButton>

#include <memory>
#include <unordered_map>

#include "ProductUI/LibraryDetail/LibraryShotCanvas.h"
#include "ProductUI/LibraryDetail/LibraryShotDetailView.h"
#include "ProductUI/Models/Doubles/FakeLibraryItemTexts.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "StepTimes.h"

namespace quorvel {
namespace {

constexpr int shotBenchWidth = 5120;
constexpr int shotBenchHeight = 2880;
constexpr int shotBenchSteps = 150;

// Answers every load with the picture at the size asked, at once.
class BenchPictures final : public LibraryThumbnailing {
 public:
  explicit BenchPictures(QImage picture) : picture_(std::move(picture)) {}
  Task<std::optional<LibraryThumbnail>> thumbnail(LibraryItem, std::int64_t maxPixelSize) override {
    if (maxPixelSize >= shotBenchWidth) co_return LibraryThumbnail{picture_, {}};
    co_return LibraryThumbnail{picture_.scaled(400, 225), {}};
  }

 private:
  QImage picture_;
};

QImage benchPicture() {
  QImage image(shotBenchWidth, shotBenchHeight, QImage::Format_RGB32);
  image.fill(QColor(0xF4, 0xF4, 0xF4));
  QPainter painter(&image);
  for (int band = 0; band < 40; ++band) painter.fillRect(0, band * 72, shotBenchWidth, 30, QColor(0xDD, 0xE2, 0xEA));
  return image;
}

// Forty lines of fifty words.
RecognisedText benchWords() {
  RecognisedText text;
  for (int line = 0; line < 40; ++line) {
    RecognisedLine recognised{"line", {0.01, line * 0.025, 0.98, 0.01}, 1, {}};
    for (int word = 0; word < 50; ++word)
      recognised.words.push_back({"word", {0.01 + word * 0.0196, line * 0.025, 0.015, 0.01}});
    text.lines.push_back(recognised);
  }
  return text;
}

struct ShotBench {
  ShotBench() {
    item.id = Uuid::random();
    item.kind = LibraryItemKind::screenshot;
    item.fileURL = "/bench/Screenshot.png";
    item.pixelWidth = shotBenchWidth;
    item.pixelHeight = shotBenchHeight;
    item.sizeBytes = 1;
    item.indexing.shotText = IndexingState::done;
    texts = std::make_shared<FakeLibraryItemTexts>(
        std::unordered_map<Uuid, LibraryItemTexts>{{item.id, LibraryItemTexts{benchWords(), {}, {}, {}}}});
    thumbnails = LibraryThumbnailCache::make(std::make_shared<BenchPictures>(picture), 1 << 28, 64, 4);
    thumbnails->store({picture.scaled(400, 225), {}}, {item.id, item.sizeBytes, 400, 0});
    context = {&main, &main, thumbnails, {"UTC"}, {}};
  }

  std::unique_ptr<LibraryShotDetailView> view(bool loaded) {
    model = LibraryShotDetailModel::make(item, std::nullopt, texts, nullptr, nullptr);
    auto made = std::make_unique<LibraryShotDetailView>(model, item, context);
    made->resize(1440, 900);
    made->show();
    if (loaded) {
      main.runUntilIdle();
      model->showsWords().set(true);
      main.runUntilIdle();
      QApplication::processEvents();
    }
    return made;
  }

  ManualExecutor main;
  QImage picture = benchPicture();
  LibraryItem item;
  std::shared_ptr<FakeLibraryItemTexts> texts;
  std::shared_ptr<LibraryThumbnailCache> thumbnails;
  LibraryDetailContext context;
  std::shared_ptr<LibraryShotDetailModel> model;
};

void firstPaint(benchmark::State& state) {
  ShotBench bench;
  QImage target(1440, 900, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    const std::unique_ptr<LibraryShotDetailView> view = bench.view(false);
    view->render(&target);
    benchmark::ClobberMemory();
    state.PauseTiming();
    bench.main.runUntilIdle();
    state.ResumeTiming();
  }
}
BENCHMARK(firstPaint)->Name("shot detail first paint")->Unit(benchmark::kMillisecond);

void firstPaintReference(benchmark::State& state) {
  ShotBench bench;
  const std::unique_ptr<LibraryShotDetailView> view = bench.view(false);
  const QImage thumbnail = bench.picture.scaled(400, 225);
  const PictureRect placed = view->layout().picture;
  QImage target(1440, 900, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(placed.x, placed.y, placed.width, placed.height), thumbnail);
    painter.end();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(firstPaintReference)->Name("shot detail first paint/reference")->Unit(benchmark::kMillisecond);

void repaint(benchmark::State& state) {
  ShotBench bench;
  const std::unique_ptr<LibraryShotDetailView> view = bench.view(true);
  QWidget* area = view->pictureArea()->viewport();
  QImage target(area->size(), QImage::Format_ARGB32_Premultiplied);
  {
    StepTimes times(state);
    for (auto _ : state) {
      times.time([&] { area->render(&target); });
      benchmark::ClobberMemory();
    }
  }
  state.counters["boxes"] = static_cast<double>(view->canvas()->shown().words.size());
}
BENCHMARK(repaint)->Name("shot detail repaint")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(shotBenchSteps);

// The same picture, from the same scaled copy, and the same boxes, drawn with bare QPainter calls.
void repaintReference(benchmark::State& state) {
  ShotBench bench;
  const std::unique_ptr<LibraryShotDetailView> view = bench.view(true);
  const LibraryShotCanvas& canvas = *view->canvas();
  const QImage copy = canvas.scaledCopy().isNull() ? canvas.shown().image : canvas.scaledCopy();
  const PictureRect placed = canvas.shown().layout.picture;
  const QRectF picture(placed.x, placed.y, placed.width, placed.height);
  std::vector<QPainterPath> boxes;
  for (const LibraryShotDetailModel::Word& word : canvas.shown().words) {
    const QRectF rect(picture.x() + word.box.x * picture.width(), picture.y() + word.box.y * picture.height(),
                      word.box.width * picture.width(), word.box.height * picture.height());
    boxes.push_back(continuousRoundedRect(rect.adjusted(-2, -2, 2, 2), 2));
  }
  const QColor fill = Palette::withOpacity(QColor(0x9DB8F2), 0.16);
  const QPen outer(Qt::black, 3);
  const QPen inner(QColor(0x9DB8F2), 1);
  QImage target(view->pictureArea()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  StepTimes times(state);
  for (auto _ : state) {
    times.time([&] {
      QPainter painter(&target);
      painter.fillRect(target.rect(), Qt::white);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(picture, copy);
      painter.setRenderHint(QPainter::Antialiasing);
      for (const QPainterPath& box : boxes) {
        painter.fillPath(box, fill);
        painter.strokePath(box, outer);
        painter.strokePath(box, inner);
      }
    });
    benchmark::ClobberMemory();
  }
}
BENCHMARK(repaintReference)
    ->Name("shot detail repaint/reference")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(shotBenchSteps);

// The click's handling, then the repaint it asked for, as the event loop would do next.
void zoomStep(benchmark::State& state) {
  ShotBench bench;
  const std::unique_ptr<LibraryShotDetailView> view = bench.view(true);
  bool in = true;
  StepTimes times(state);
  for (auto _ : state) {
    QToolButton* button = in ? view->zoomInButton() : view->zoomOutButton();
    in = !in;
    times.time([&] {
      button->click();
      QApplication::sendPostedEvents();
    });
    benchmark::ClobberMemory();
    // What is made off the main thread after a step, the picture's copy and the boxes' layer, is there
    // by the next click, as it would be for a person.
    bench.main.runUntilIdle();
    QApplication::sendPostedEvents();
  }
}
BENCHMARK(zoomStep)->Name("shot detail zoom step")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(shotBenchSteps);
BENCHMARK(repaintReference)
    ->Name("shot detail zoom step/reference")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(shotBenchSteps);

}  // namespace
}  // namespace quorvel
