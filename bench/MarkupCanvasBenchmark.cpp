// The markup canvas of a 5K screenshot with 500 annotations (arrows, boxes and texts, 80 highlighter
// strokes of 200 points, 20 pixelated areas of 400 x 300) in a 1440 x 900 viewport, at the fitting
// zoom and at 200 %: one drag step of an arrow and one zoom step, each through the window model, the
// canvas state, the canvas's update and its paint into an image. The reference is what any frame
// costs at the least: the picture as drawn at that zoom (the reduced copy at the fitting zoom) and the
// renderer's annotations over it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Markup/Doubles/MarkupEditorSample.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasPane.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasScrollArea.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasView.h"
#include "ProductUI/Widgets/Markup/MarkupEditorAnchors.h"
#include "QuorvelCore/Concurrency/MainExecutor.h"

namespace quorvel {
namespace {

constexpr std::int64_t canvasBenchWidth = 5120;
constexpr std::int64_t canvasBenchHeight = 2880;
// The arrow the drag moves, first in the document.
const MarkupPoint draggedTail{300, 300};
const MarkupPoint draggedHead{700, 600};

Executor& canvasBenchExecutor() {
  static MainExecutor* const executor = new MainExecutor();
  return *executor;
}

MarkupDocument canvasBenchDocument() {
  MarkupDocument document(MarkupPixelSize{canvasBenchWidth, canvasBenchHeight});
  const auto add = [&document](MarkupShape shape) { document.annotations.push_back({Uuid::random(), shape}); };
  add({MarkupArrow{draggedTail, draggedHead, MarkupColor::red, 10}});
  for (int index = 0; index < 20; ++index) {
    add({MarkupPixelate{{100.0 + (index % 10) * 500, 1900.0 + (index / 10) * 450, 400, 300}, 20}});
  }
  for (int stroke = 0; stroke < 80; ++stroke) {
    std::vector<MarkupPoint> points;
    for (int index = 0; index < 200; ++index) {
      points.push_back({100.0 + index * 24, 900.0 + stroke * 11 + (index % 7) * 3});
    }
    add({MarkupHighlight{std::move(points), MarkupColor::yellow, 24}});
  }
  for (int index = 0; document.annotations.size() < 500; ++index) {
    const double x = 100 + (index % 25) * 200;
    const double y = 100 + (index / 25) * 60;
    switch (index % 3) {
      case 0:
        add({MarkupArrow{{x, y}, {x + 150, y + 50}, MarkupColor::blue, 8}});
        break;
      case 1:
        add({MarkupBox{{x, y, 160, 50}, MarkupColor::green, 6}});
        break;
      default:
        add({MarkupText{{x, y}, "Check", MarkupColor::orange, 36}});
        break;
    }
  }
  return document;
}

MarkupInks canvasBenchInks() {
  return MarkupInks([](MarkupColor) { return MarkupInk::fromHex(0xE5343A); });
}

// The editor of the 5K sample in the pane, at the fitting zoom or at 200 %, with its first arrow
// pressed by the select tool.
class CanvasBench {
 public:
  explicit CanvasBench(bool enlarged)
      : sample(canvasBenchExecutor(), canvasBenchInks(), {canvasBenchWidth, canvasBenchHeight}, 2,
               canvasBenchDocument()),
        pane(canvasBenchExecutor(), sample.model, std::make_shared<MarkupEditorAnchors>()) {
    pane.resize(1440, 900);
    pane.show();
    if (enlarged) {
      sample.model->zoomToActualSize();
      sample.model->zoomIn();
      sample.model->zoomIn();
    }
    sample.model->editor()->choose(MarkupTool::select);
    frame = QImage(pane.scrollArea()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // The reduced copy comes from a worker thread, well within this time.
    paint();
    const QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    paint();
  }

  MarkupCanvasView& canvas() { return *pane.canvas(); }
  MarkupPoint canvasPoint(const MarkupPoint& picturePoint) {
    return canvas().state()->layout.canvasPoint(picturePoint);
  }
  void paint() {
    const QRect shown(-canvas().pos(), frame.size());
    canvas().render(&frame, QPoint(), QRegion(shown));
  }

  MarkupEditorSample sample;
  MarkupCanvasPane pane;
  QImage frame;
};

void dragStep(benchmark::State& state, bool enlarged) {
  CanvasBench bench(enlarged);
  const MarkupPoint middle{(draggedTail.x + draggedHead.x) / 2, (draggedTail.y + draggedHead.y) / 2};
  const MarkupPoint grip = bench.canvasPoint(middle);
  bench.sample.model->pointerDown(grip, 1);
  int step = 0;
  for (auto _ : state) {
    ++step;
    bench.sample.model->pointerDragged(grip.offset(step % 2 == 0 ? 0 : 12, 8));
    bench.paint();
    benchmark::DoNotOptimize(bench.frame.constBits());
  }
  bench.sample.model->pointerUp(grip);
}

void zoomStep(benchmark::State& state, bool enlarged) {
  CanvasBench bench(enlarged);
  const double first = bench.canvas().state()->layout.factor;
  int step = 0;
  for (auto _ : state) {
    ++step;
    bench.sample.model->magnify(step % 2 == 0 ? first / bench.canvas().state()->layout.factor : 1.05);
    bench.paint();
    benchmark::DoNotOptimize(bench.frame.constBits());
  }
}

// The picture as the canvas draws it at that zoom, and the renderer's annotations over it.
void reference(benchmark::State& state, bool enlarged) {
  CanvasBench bench(enlarged);
  const MarkupCanvasState& shown = *bench.canvas().state();
  const MarkupCanvasLayout& layout = shown.layout;
  const QImage& picture = *bench.sample.model->session()->original.image;
  const double perPoint = layout.pixelsPerPoint();
  const bool reduced = perPoint > 1;
  const QImage copy =
      reduced ? picture.scaled(QSize(int(picture.width() / perPoint), int(picture.height() / perPoint)),
                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              : picture;
  const QPointF origin = bench.canvas().pictureRect().topLeft() + bench.canvas().pos();
  const MarkupRenderer renderer(canvasBenchInks());
  for (auto _ : state) {
    QPainter painter(&bench.frame);
    painter.translate(origin);
    painter.scale(1 / perPoint, 1 / perPoint);
    painter.translate(-layout.visible.x, -layout.visible.y);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, layout.factor <= 1);
    painter.drawImage(QRectF(0, 0, picture.width(), picture.height()), copy);
    renderer.draw(shown.document, picture, painter, false);
    painter.end();
    benchmark::DoNotOptimize(bench.frame.constBits());
  }
}
// Each measure at both zooms, beside the reference of its own run.
const bool canvasBenchRegistered = [] {
  for (const auto& [zoom, enlarged] : {std::pair{"fit", false}, std::pair{"200%", true}}) {
    for (const auto& [step, measure] : {std::pair{"drag step", &dragStep}, std::pair{"zoom step", &zoomStep}}) {
      const std::string name = std::string("markup canvas ") + step + " " + zoom;
      benchmark::RegisterBenchmark(name.c_str(), measure, enlarged)->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark((name + "/reference").c_str(), &reference, enlarged)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  return true;
}();

}  // namespace
}  // namespace quorvel
