// The markup canvas of a 4K screenshot (3840 x 2160 pixels at 2 pixels per point) with 500 annotations
// of every kind (arrows, boxes and texts, 80 highlighter strokes of 200 points, 20 pixelated areas of
// 300 x 220) in a 1440 x 900 window, at the fitting zoom and at 200 %: one drag step of an arrow (a
// mouse move with the button held) and one zoom step (a Ctrl+wheel notch, in and out by turns), each
// what a person waits for: the event's handling through the window model, the canvas state and the
// canvas, then the repaint it asks for, into the window's backing store. Each step is timed alone; the
// measures give its median and 95th percentile ("median ms", "p95 ms") and the share of the visible
// area the step repainted ("repainted %"). The reference is what a whole frame costs with plain QPainter
// calls: the picture as drawn at that zoom (the reduced copy at the fitting zoom) and the renderer's
// annotations over it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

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
#include "StepTimes.h"

namespace quorvel {
namespace {

constexpr std::int64_t canvasBenchWidth = 3840;
constexpr std::int64_t canvasBenchHeight = 2160;
constexpr int canvasBenchSteps = 150;
// The arrow the drag moves, first in the document, near the middle so that 200 % shows it.
const MarkupPoint draggedTail{1700, 950};
const MarkupPoint draggedHead{2100, 1250};

Executor& canvasBenchExecutor() {
  static MainExecutor* const executor = new MainExecutor();
  return *executor;
}

MarkupDocument canvasBenchDocument() {
  MarkupDocument document(MarkupPixelSize{canvasBenchWidth, canvasBenchHeight});
  const auto add = [&document](MarkupShape shape) { document.annotations.push_back({Uuid::random(), shape}); };
  add({MarkupArrow{draggedTail, draggedHead, MarkupColor::red, 10}});
  for (int index = 0; index < 20; ++index) {
    add({MarkupPixelate{{80.0 + (index % 10) * 370, 1500.0 + (index / 10) * 300, 300, 220}, 20}});
  }
  for (int stroke = 0; stroke < 80; ++stroke) {
    std::vector<MarkupPoint> points;
    for (int index = 0; index < 200; ++index) {
      points.push_back({100.0 + index * 18, 700.0 + stroke * 9 + (index % 7) * 3});
    }
    add({MarkupHighlight{std::move(points), MarkupColor::yellow, 24}});
  }
  for (int index = 0; document.annotations.size() < 500; ++index) {
    const double x = 100 + (index % 24) * 150;
    const double y = 100 + (index / 24) * 60;
    switch (index % 3) {
      case 0:
        add({MarkupArrow{{x, y}, {x + 120, y + 45}, MarkupColor::blue, 8}});
        break;
      case 1:
        add({MarkupBox{{x, y, 130, 45}, MarkupColor::green, 6}});
        break;
      default:
        add({MarkupText{{x, y}, "Check", MarkupColor::orange, 32}});
        break;
    }
  }
  return document;
}

MarkupInks canvasBenchInks() {
  return MarkupInks([](MarkupColor) { return MarkupInk::fromHex(0xE5343A); });
}

// Adds up what the canvas repaints.
class RepaintedArea final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      for (const QRect& rect : static_cast<QPaintEvent*>(event)->region()) pixels += double(rect.width()) * rect.height();
    }
    return QObject::eventFilter(watched, event);
  }
  double pixels = 0;
};

// The editor of the sample in the pane of a shown window, at the fitting zoom or at 200 %, with the
// select tool.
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
    // The reduced copy comes from a worker thread, well within this time.
    const QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    canvas().installEventFilter(&repainted);
  }

  MarkupCanvasView& canvas() { return *pane.canvas(); }
  QSize visibleSize() { return pane.scrollArea()->viewport()->size(); }

  // Handles the event as the window would, then the repaint it asked for, as the event loop would next.
  void deliver(QEvent& event) {
    QCoreApplication::sendEvent(&canvas(), &event);
    QCoreApplication::sendPostedEvents();
  }

  void reportRepainted(benchmark::State& state, int steps) {
    const QSize visible = visibleSize();
    state.counters["repainted %"] = 100 * repainted.pixels / (double(visible.width()) * visible.height() * steps);
  }

  MarkupEditorSample sample;
  MarkupCanvasPane pane;
  RepaintedArea repainted;
};

QMouseEvent mouse(QEvent::Type type, const QPointF& at) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  return QMouseEvent(type, at, at, button, held, Qt::NoModifier);
}

void dragStep(benchmark::State& state, bool enlarged) {
  CanvasBench bench(enlarged);
  const MarkupPoint middle{(draggedTail.x + draggedHead.x) / 2, (draggedTail.y + draggedHead.y) / 2};
  const QPointF grip = bench.canvas().viewPoint(middle);
  QMouseEvent press = mouse(QEvent::MouseButtonPress, grip);
  bench.deliver(press);
  bench.repainted.pixels = 0;
  int step = 0;
  {
    StepTimes times(state);
    for (auto _ : state) {
      ++step;
      QMouseEvent move = mouse(QEvent::MouseMove, grip + QPointF(step % 2 == 0 ? 0 : 12, 8));
      times.time([&] { bench.deliver(move); });
    }
  }
  bench.reportRepainted(state, step);
  QMouseEvent release = mouse(QEvent::MouseButtonRelease, grip);
  bench.deliver(release);
}

void zoomStep(benchmark::State& state, bool enlarged) {
  CanvasBench bench(enlarged);
  const QPointF centre(bench.canvas().mapFromParent(QPoint(bench.visibleSize().width() / 2,
                                                           bench.visibleSize().height() / 2)));
  bench.repainted.pixels = 0;
  int step = 0;
  {
    StepTimes times(state);
    for (auto _ : state) {
      ++step;
      QWheelEvent notch(centre, centre, QPoint(), QPoint(0, step % 2 == 0 ? -120 : 120), Qt::NoButton,
                        Qt::ControlModifier, Qt::NoScrollPhase, false);
      times.time([&] { bench.deliver(notch); });
    }
  }
  bench.reportRepainted(state, step);
}

// A whole frame of the visible area, with plain QPainter calls and the renderer.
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
  QImage frame(bench.visibleSize(), QImage::Format_ARGB32_Premultiplied);
  StepTimes times(state);
  for (auto _ : state) {
    times.time([&] {
      QPainter painter(&frame);
      painter.fillRect(frame.rect(), Qt::white);
      painter.setClipRect(frame.rect());
      painter.translate(origin);
      painter.scale(1 / perPoint, 1 / perPoint);
      painter.translate(-layout.visible.x, -layout.visible.y);
      painter.setRenderHint(QPainter::SmoothPixmapTransform, layout.factor <= 1);
      painter.drawImage(QRectF(0, 0, picture.width(), picture.height()), copy);
      renderer.draw(shown.document, picture, painter, false);
    });
    benchmark::DoNotOptimize(frame.constBits());
  }
}

// Each measure at both zooms, beside the reference of its own zoom.
const bool canvasBenchRegistered = [] {
  for (const auto& [zoom, enlarged] : {std::pair{"fit", false}, std::pair{"200%", true}}) {
    for (const auto& [step, measure] : {std::pair{"drag step", &dragStep}, std::pair{"zoom step", &zoomStep}}) {
      const std::string name = std::string("markup canvas ") + step + " " + zoom;
      benchmark::RegisterBenchmark(name.c_str(), measure, enlarged)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(canvasBenchSteps);
      benchmark::RegisterBenchmark((name + "/reference").c_str(), &reference, enlarged)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(canvasBenchSteps);
    }
  }
  return true;
}();

}  // namespace
}  // namespace quorvel
