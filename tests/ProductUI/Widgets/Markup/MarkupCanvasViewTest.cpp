/*
 * Tests the markup canvas widget from three sides: its geometry and scrolling inside a pane, the
 * input it passes on to the model and editor, and the pixels it paints. Some tests drive the model
 * and let the event loop deliver the repaints, then compare the window's backing store with a
 * whole repaint or with the flattened document. Others skip the model's document and paint a
 * hand-made state through paintState. The expected positions rest on a margin of 24 points around
 * the picture and on a layout centred in whole points.
 */
#include "ProductUI/Widgets/Markup/MarkupCanvasView.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QBackingStore>
#include <QPaintEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <memory>
#include <vector>

#include "LookPixels.h"
#include "Markup/Doubles/MarkupSamplePicture.h"
#include "Markup/Geometry/MarkupRectHandles.h"
#include "MarkupCanvasFixture.h"
#include "ProductUI/Widgets/Markup/MarkupTextEditView.h"
#include "Support/Eventually.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

using Palette::Token;
using testing::filledPicture;
using testing::markupAnnotation;
using testing::over;
using testing::sameColor;

// `button` is the one that changed and `buttons` those held after the event, so a drag's move
// passes Qt::NoButton with the left button held. sendEvent delivers at once, which lets a test
// check the outcome on the next line.
void sendMouse(QWidget* widget, QEvent::Type type, QPointF position, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
  QMouseEvent event(type, position, widget->mapToGlobal(position), button, buttons, modifiers);
  QApplication::sendEvent(widget, &event);
}

// What the window shows: its backing store, as the last repaints left it.
QImage backingStorePixels(QWidget& window) {
  QPaintDevice* device = window.backingStore()->paintDevice();
  // The image is the store's own memory, which later repaints overwrite, hence the copy. A device
  // that is no QImage gives a null image.
  return device->devType() == QInternal::Image ? static_cast<QImage*>(device)->copy() : QImage();
}

// The pixels of `drawn` from `at` on that differ from the document flattened over its picture by more
// than rounding: an oracle apart from the canvas, so that a fault the canvas makes on every repaint
// alike cannot hide.
int differingFromFlattened(const QImage& drawn, QPoint at, const MarkupDocument& document,
                           const std::shared_ptr<const QImage>& picture) {
  const auto flattened = MarkupRenderer(testing::markupLightInks()).flatten(document, picture);
  // -1 is no possible count, so a failed flatten cannot pass for a match of 0.
  if (!flattened.has_value()) return -1;
  const QImage& expected = **flattened;
  int differing = 0;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      if (!sameColor(drawn.pixelColor(at.x() + x, at.y() + y), expected.pixelColor(x, y), 8)) ++differing;
    }
  }
  return differing;
}

QColor samplePixel(MarkupPixelSize size, std::int64_t x, std::int64_t y) {
  const MarkupSamplePicture::Pixel pixel = MarkupSamplePicture::pixel(x, y, size.width, size.height);
  return QColor(pixel.red, pixel.green, pixel.blue);
}

// The picture 552 x 352 at one pixel per point: 600 x 400 points with its margins.
class MarkupCanvasSmallPictureTest : public testing::MarkupCanvasFixture {
 protected:
  MarkupCanvasSmallPictureTest() : MarkupCanvasFixture({552, 352}, 1) {}
};

TEST_F(MarkupCanvasSmallPictureTest, CentresThePictureWhileItIsSmallerThanTheView) {
  showPane({1000, 800});
  // The content is 600 x 400, so the room left over is halved: (1000 - 600) / 2 = 200 and (800 -
  // 400) / 2 = 200. The picture itself starts one margin of 24 further in, at 224.
  EXPECT_EQ(canvas().offset(), QPointF(200, 200));
  EXPECT_EQ(canvas().viewPoint({0, 0}), QPointF(224, 224));
  EXPECT_EQ(canvas().size(), QSize(1000, 800));

  pane.resize(1001, 800);
  // One more point of width would give 200.5, which is held to the whole point 200, so the picture
  // does not shift by half a point.
  EXPECT_EQ(canvas().offset(), QPointF(200, 200));

  sample.model->zoomToActualSize();
  sample.model->zoomIn();
  sample.model->zoomIn();
  ASSERT_DOUBLE_EQ(canvas().state()->layout.factor, 2);
  // At factor 2 the content is 552 * 2 + 48 = 1152 wide, more than the 1001 of the view, so
  // nothing is left to centre across and the bar scrolls over the missing 151.
  EXPECT_EQ(canvas().offset().x(), 0);
  EXPECT_EQ(canvas().width(), 1152);
  EXPECT_EQ(pane.scrollArea()->horizontalScrollBar()->maximum(), 1152 - 1001);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return pane.scrollArea()->horizontalScrollBar()->isVisible(); }, testing::patienceMs));
}

class MarkupCanvasCroppedTest : public testing::MarkupCanvasFixture {
 protected:
  MarkupCanvasCroppedTest() : MarkupCanvasFixture({1000, 800}, 2) {}
};

// At factor 2 over a picture of two pixels per point, one picture pixel is one view point.
TEST_F(MarkupCanvasCroppedTest, DrawsAPicturePixelAtItsViewPointAndSendsAPressThereBack) {
  sample.show(MarkupDocument({1000, 800}, MarkupPixelRect{100, 50, 600, 400}));
  showPane({800, 600});
  sample.model->zoomToActualSize();
  sample.model->zoomIn();
  sample.model->zoomIn();
  ASSERT_DOUBLE_EQ(canvas().state()->layout.pixelsPerPoint(), 1);
  const QPointF offset = canvas().offset();
  const QPointF shown = canvas().viewPoint({150, 80});
  // The view starts at the crop's corner (100, 50), not at the picture's: 150 - 100 + 24 = 74 and
  // 80 - 50 + 24 = 54.
  EXPECT_EQ(shown, QPointF(74, 54) + offset);
  const QPoint pixel = (shown + QPointF(0.5, 0.5)).toPoint();
  EXPECT_TRUE(sameColor(canvasPixels().pixelColor(pixel), samplePixel({1000, 800}, 150, 80), 0));

  editor().choose(MarkupTool::arrow);
  sendMouse(&canvas(), QEvent::MouseButtonPress, shown, Qt::LeftButton, Qt::LeftButton);
  sendMouse(&canvas(), QEvent::MouseMove, shown + QPointF(60, 40), Qt::NoButton, Qt::LeftButton);
  sendMouse(&canvas(), QEvent::MouseButtonRelease, shown + QPointF(60, 40), Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(editor().document().annotations.size(), 1u);
  const auto* arrow = std::get_if<MarkupArrow>(&editor().document().annotations[0].shape.value);
  ASSERT_NE(arrow, nullptr);
  // The arrow is stored in coordinates of the uncropped picture. At one pixel per point the move
  // by (60, 40) ends at (150 + 60, 80 + 40) = (210, 120).
  EXPECT_EQ(arrow->from, (MarkupPoint{150, 80}));
  EXPECT_EQ(arrow->to, (MarkupPoint{210, 120}));
}

// Counts the paint events that reach the watched object. Returning false lets each event go on to
// the widget, which therefore still paints.
class PaintCounter final : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

TEST_F(MarkupCanvasSmallPictureTest, AnEqualStateRepaintsAndAnnouncesNothingAndAChangeIsAnnouncedOnce) {
  const MarkupAnnotation box = markupAnnotation({MarkupBox{{100, 100, 200, 100}, MarkupColor::blue, 4}});
  sample.show(MarkupDocument({552, 352}, std::nullopt, {box}));
  showPane({1000, 800});
  PaintCounter counter;
  canvas().installEventFilter(&counter);
  canvas().repaint();
  QCoreApplication::processEvents();
  const int paints = counter.paints;
  // A filter that saw nothing would make the equal count below meaningless.
  ASSERT_GT(paints, 0);
  EXPECT_EQ(canvas().announcements(), 0);

  // A notice changes the window model but nothing that the canvas state holds, so the canvas finds
  // its new state equal to the old one.
  sample.model->show(MarkupWindowNotice{MarkupWindowNotice::Kind::copied, {}}, false);
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, paints);
  EXPECT_EQ(canvas().announcements(), 0);

  editor().choose(MarkupTool::select);
  editor().select(box.id);
  QCoreApplication::processEvents();
  EXPECT_GT(counter.paints, paints);
  EXPECT_EQ(canvas().announcements(), 1);
  canvas().removeEventFilter(&counter);
}


// Adds up the regions of successive paint events, in the widget's own coordinates, so one object
// covers a whole gesture.
class RepaintedRegion final : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion region;
};

// Moving a box and drawing a new arrow, step by step: each step repaints around what it changes and
// leaves the far box alone, and the window then shows what a whole repaint shows.
TEST_F(MarkupCanvasSmallPictureTest, ADragRepaintsOnlyAroundWhatChangesAndLeavesNothingStale) {
  struct Gesture {
    MarkupTool tool;
    MarkupPoint from;
    // Around every place the gesture draws, in picture pixels.
    MarkupRect around;
  };
  // The box starts at (60, 60) and moves by (35, 15) in all, so it ends at (95, 75) with its far
  // corner at (215, 155), inside the first area. The arrow ends at (335, 75), inside the second.
  // Neither area reaches the far box at (400, 250).
  const std::vector<Gesture> gestures = {
      {MarkupTool::select, {60, 100}, {30, 30, 220, 160}},
      {MarkupTool::arrow, {300, 60}, {270, 30, 100, 80}},
  };
  for (const Gesture& gesture : gestures) {
    const MarkupAnnotation moved = markupAnnotation({MarkupBox{{60, 60, 120, 80}, MarkupColor::blue, 6}});
    const MarkupRect farRect{400, 250, 100, 60};
    const MarkupAnnotation far = markupAnnotation({MarkupBox{farRect, MarkupColor::green, 6}});
    // The stroke crosses the box's path, so a partial repaint there has to redraw a piece of it
    // and join that to the parts left alone.
    const MarkupAnnotation beneath = markupAnnotation(
        {MarkupHighlight{{{20, 120}, {160, 126}, {330, 118}}, MarkupColor::yellow, 14}});
    sample.show(MarkupDocument({552, 352}, std::nullopt, {beneath, moved, far}));
    showPane({1000, 800});
    editor().choose(gesture.tool);
    QCoreApplication::processEvents();
    RepaintedRegion repainted;
    canvas().installEventFilter(&repainted);
    const MarkupCanvasLayout layout = canvas().state()->layout;
    sample.model->pointerDown(layout.canvasPoint(gesture.from), 1);
    MarkupPoint to = gesture.from;
    for (int step = 1; step <= 5; ++step) {
      to = gesture.from.offset(step * 7, step * 3);
      sample.model->pointerDragged(layout.canvasPoint(to));
      // Qt merges pending updates, so the events are processed after every step to have each one
      // painted by itself.
      QCoreApplication::processEvents();
    }
    sample.model->pointerUp(layout.canvasPoint(to));
    QCoreApplication::processEvents();
    canvas().removeEventFilter(&repainted);
    // A gesture that missed would leave nothing stale either, so the document must have changed.
    ASSERT_NE(editor().document(), MarkupDocument({552, 352}, std::nullopt, {beneath, moved, far}));

    const QRect repaintedBounds = repainted.region.boundingRect();
    EXPECT_FALSE(repaintedBounds.isEmpty());
    EXPECT_TRUE(canvas().viewRect(gesture.around).contains(QRectF(repaintedBounds)))
        << repaintedBounds.x() << "," << repaintedBounds.y() << " " << repaintedBounds.width() << "x"
        << repaintedBounds.height();
    EXPECT_FALSE(repainted.region.intersects(canvas().viewRect(farRect).toAlignedRect()));
    const auto shown = [this] { return backingStorePixels(pane); };
    const QImage afterSteps = shown();
    // repaint() draws the whole pane at once. Any difference from the image taken before it is a
    // spot that the partial repaints missed.
    pane.repaint();
    EXPECT_EQ(shown(), afterSteps);
    // Left for another tool, without its selection, the window shows the document as flattened.
    editor().choose(MarkupTool::box);
    QCoreApplication::processEvents();
    // The backing store covers the whole window, so the picture's corner is taken in the pane's
    // coordinates, not the canvas's.
    const QPoint pictureAt = canvas().mapTo(&pane, canvas().viewPoint({0, 0}).toPoint());
    EXPECT_EQ(differingFromFlattened(shown(), pictureAt, editor().document(),
                                     sample.model->session()->original.image),
              0);
  }
}

TEST_F(MarkupCanvasSmallPictureTest, TheViewportIsWrittenOncePerNewSize) {
  showPane({1000, 800});
  EXPECT_EQ(sample.model->viewport(), (MarkupSize{1000, 800}));
  std::vector<MarkupSize> written;
  // Keeps a size only when it differs from the last one kept. The first entry is the size already
  // in place, seen when the notice below calls the observer; resizing to the same 1000 x 800 adds
  // nothing.
  const Observers::Token token = sample.model->observe([&] {
    if (written.empty() || written.back() != sample.model->viewport()) written.push_back(sample.model->viewport());
  });
  sample.model->show(MarkupWindowNotice{MarkupWindowNotice::Kind::copied, {}}, false);
  pane.resize(1000, 800);
  pane.resize(900, 700);
  EXPECT_EQ(written, (std::vector<MarkupSize>{{1000, 800}, {900, 700}}));
}

class MarkupCanvasLargePictureTest : public testing::MarkupCanvasFixture {
 protected:
  MarkupCanvasLargePictureTest() : MarkupCanvasFixture({4000, 3000}, 1) {}

  // Gives the picture point in the middle of the visible part. The scroll values plus half the
  // viewport make a point on the canvas; taking off the canvas offset gives the point that the
  // layout converts.
  MarkupPoint centrePicture() {
    const QScrollBar* across = pane.scrollArea()->horizontalScrollBar();
    const QScrollBar* down = pane.scrollArea()->verticalScrollBar();
    const QSize room = pane.scrollArea()->viewport()->size();
    const QPointF centre = QPointF(across->value(), down->value()) + QPointF(room.width(), room.height()) / 2;
    return canvas().state()->layout.picturePoint({centre.x() - canvas().offset().x(),
                                                  centre.y() - canvas().offset().y()});
  }
};

// Reduced to fit, the picture comes from a smaller copy: a box moved over a highlighter stroke still
// leaves the window as a whole repaint shows it.
TEST_F(MarkupCanvasLargePictureTest, AReducedPictureLeavesNothingStaleBehindADrag) {
  const MarkupAnnotation beneath =
      markupAnnotation({MarkupHighlight{{{100, 900}, {1500, 950}, {3000, 880}}, MarkupColor::yellow, 60}});
  const MarkupAnnotation moved = markupAnnotation({MarkupBox{{400, 500, 800, 500}, MarkupColor::blue, 20}});
  sample.show(MarkupDocument({4000, 3000}, std::nullopt, {moved, beneath}));
  // Less the margins, 1000 x 800 remain. The width decides, as 1000 / 4000 = 0.25 is less than 800
  // / 3000, so one view point covers four picture pixels each way.
  showPane({1048, 848});
  editor().choose(MarkupTool::select);
  const auto shown = [this] { return backingStorePixels(pane); };
  // Waits until a whole repaint changes nothing, so that a difference found after the drag comes
  // from the drag and not from a picture still settling.
  ASSERT_TRUE(testing::eventually([&] {
    QCoreApplication::processEvents();
    const QImage before = shown();
    pane.repaint();
    return shown() == before;
  }));
  const MarkupCanvasLayout layout = canvas().state()->layout;
  sample.model->pointerDown(layout.canvasPoint({400, 700}), 1);
  MarkupPoint to{400, 700};
  for (int step = 1; step <= 8; ++step) {
    to = {400.0 + step * 60, 700.0 + step * 40};
    sample.model->pointerDragged(layout.canvasPoint(to));
    QCoreApplication::processEvents();
  }
  sample.model->pointerUp(layout.canvasPoint(to));
  QCoreApplication::processEvents();
  const QImage afterSteps = shown();
  pane.repaint();
  EXPECT_EQ(shown(), afterSteps);
  // An arrow across the stroke, selected, then left for another tool: its handles and box go where the
  // stroke lies.
  const MarkupAnnotation across = markupAnnotation({MarkupArrow{{600, 700}, {1900, 1300}, MarkupColor::red, 12}});
  sample.show(MarkupDocument({4000, 3000}, std::nullopt, {across, beneath}));
  QCoreApplication::processEvents();
  editor().choose(MarkupTool::select);
  // (1250, 1000) is the middle of the arrow from (600, 700) to (1900, 1300), so the press hits its
  // line.
  sample.model->pointerDown(canvas().state()->layout.canvasPoint({1250, 1000}), 1);
  sample.model->pointerUp(canvas().state()->layout.canvasPoint({1250, 1000}));
  QCoreApplication::processEvents();
  ASSERT_TRUE(canvas().state()->selectionFrame);
  editor().choose(MarkupTool::box);
  QCoreApplication::processEvents();
  const QImage deselected = shown();
  pane.repaint();
  EXPECT_EQ(shown(), deselected);
}

TEST_F(MarkupCanvasLargePictureTest, ZoomsPinchesAndCtrlWheelKeepTheCentrePictureInPlace) {
  showPane({1048, 848});
  sample.model->zoomToActualSize();
  // The content is 4048 x 3048 at this factor. 1500 and 1000 lie well inside the scroll range, so
  // no zoom below is stopped by an end of it.
  pane.scrollArea()->horizontalScrollBar()->setValue(1500);
  pane.scrollArea()->verticalScrollBar()->setValue(1000);
  const QPointF middle = QPointF(pane.scrollArea()->viewport()->size().width(),
                                 pane.scrollArea()->viewport()->size().height()) / 2;
  // Compares the picture point in the middle before and after one zoom. The scroll bars hold whole
  // numbers, so the centre may be off by as much as one view point, expressed here in picture
  // pixels.
  const auto expectKept = [&](const char* what, const std::function<void()>& zoom, double factor) {
    SCOPED_TRACE(what);
    const MarkupPoint before = centrePicture();
    zoom();
    ASSERT_NEAR(canvas().state()->layout.factor, factor, 1e-9);
    const MarkupPoint after = centrePicture();
    const double onePoint = canvas().state()->layout.pixelsPerPoint();
    EXPECT_LE(std::abs(after.x - before.x), onePoint);
    EXPECT_LE(std::abs(after.y - before.y), onePoint);
  };
  // The steps build on each other, so their order must stay: 1 to 1.5, then 1.5 * 1.1 = 1.65 for a
  // pinch of 0.1, then 1.65 * 1.1 = 1.815 for a wheel turn of 120.
  expectKept("zoom in", [&] { sample.model->zoomIn(); }, 1.5);
  expectKept("pinch", [&] {
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                              middle, middle, middle, 0.1, QPointF(), 1);
    QApplication::sendEvent(&canvas(), &pinch);
  }, 1.65);
  expectKept("ctrl wheel", [&] {
    QWheelEvent wheel(middle, middle, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas(), &wheel);
  }, 1.815);
}

TEST_F(MarkupCanvasSmallPictureTest, TheCursorIsTheToolsUpToNinePointsOutsideThePicture) {
  showPane({1000, 800});
  const QRectF picture = canvas().pictureRect();
  struct Case {
    MarkupTool tool;
    Qt::CursorShape shape;
  };
  const Case cases[] = {{MarkupTool::select, Qt::ArrowCursor},  {MarkupTool::text, Qt::IBeamCursor},
                        {MarkupTool::crop, Qt::CrossCursor},    {MarkupTool::arrow, Qt::CrossCursor},
                        {MarkupTool::box, Qt::CrossCursor},     {MarkupTool::highlighter, Qt::CrossCursor},
                        {MarkupTool::pixelate, Qt::CrossCursor}};
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.tool));
    editor().choose(c.tool);
    // 8.5 and 8.9 points out still count as the picture, 9.5 no longer does. The first check goes
    // through a mouse move sent to the canvas, the others ask cursorAt directly.
    const QPointF near = picture.topLeft() + QPointF(-8.5, 40);
    sendMouse(&canvas(), QEvent::MouseMove, near, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(canvas().cursor().shape(), c.shape);
    EXPECT_EQ(canvas().cursorAt(picture.center()), c.shape);
    EXPECT_EQ(canvas().cursorAt(picture.bottomRight() + QPointF(8.9, 8.9)), c.shape);
    EXPECT_EQ(canvas().cursorAt(picture.topLeft() + QPointF(-9.5, 40)), Qt::ArrowCursor);
  }
}

// Pixels of states made by hand: a grey picture 200 x 150 at factor 1, at (24, 24) on the canvas.
class MarkupCanvasPixelsTest : public testing::MarkupCanvasFixture {
 protected:
  static constexpr QSize room{248, 198};
  const QColor grey{0x80, 0x80, 0x80};

  // Builds the state by position, so the entries must keep to the member order of
  // MarkupCanvasState. The layout shows the whole picture, uncropped, at one pixel per point.
  MarkupCanvasState handMade(MarkupSize viewport, MarkupSize picture, MarkupZoom zoom) {
    return {MarkupCanvasLayout(viewport, {0, 0, picture.width, picture.height}, 1, zoom), MarkupDocument(
                {std::int64_t(picture.width), std::int64_t(picture.height)}),
            MarkupTool::select, std::nullopt, {}, std::nullopt, {}, std::nullopt, "none"};
  }
  // 200 + 48 by 150 + 48 is exactly the picture with its margins, so fit comes out at factor 1.
  MarkupCanvasState handMade() { return handMade({248, 198}, {200, 150}, MarkupZoom::fit()); }

  static std::vector<MarkupHandlePlace> rectangleHandles(const MarkupRect& rect) {
    std::vector<MarkupHandlePlace> places;
    for (const MarkupHandle handle : rectangleMarkupHandles) {
      // The dereference needs point() to yield a place for every handle listed in
      // rectangleMarkupHandles.
      places.push_back({handle, *MarkupRectHandles::point(rect, handle)});
    }
    return places;
  }
  void setAppearance(bool dark) { appearance.set(DesktopAppearance{dark, false, false}); }
};

TEST_F(MarkupCanvasPixelsTest, ACropShadesTheRestAndShowsThirdsAndHandles) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    setAppearance(dark);
    MarkupCanvasState cropping = handMade();
    // The crop covers 50 to 140 across and 30 to 120 down. The probe at canvas (34, 34) is picture
    // point (10, 10), outside it; picture point (60, 40) is inside, away from the thirds and
    // handles.
    const MarkupRect crop{50, 30, 90, 90};
    cropping.cropEdit = crop;
    cropping.cropHandles = rectangleHandles(crop);
    // Looked up after the appearance is set, since the palette's colours depend on it.
    const QColor shade = Palette::withOpacity(Palette::color(Token::captureEdge), 0.55);

    const QImage white = paintState(filledPicture({200, 150}, Qt::white), cropping, room);
    if (!dark) {
      // With a black shade at 0.55, white keeps 255 * 0.45 = 114.75, rounded to 115. The number is
      // written out, so this check does not lean on the palette call above.
      EXPECT_TRUE(sameColor(white.pixelColor(34, 34), QColor(115, 115, 115)));
    }

    const QImage shaded = paintState(filledPicture({200, 150}, grey), cropping, room);
    EXPECT_TRUE(sameColor(shaded.pixelColor(34, 34), over(shade, grey)));
    EXPECT_TRUE(sameColor(shaded.pixelColor(24 + 60, 24 + 40), grey, 0));
    // The first third across lies at x = 80 in the picture.
    EXPECT_GT(shaded.pixelColor(24 + 80, 24 + 70).lightness(), grey.lightness() + 8);
    for (const MarkupHandlePlace& place : cropping.cropHandles) {
      EXPECT_TRUE(sameColor(shaded.pixelColor(24 + int(place.point.x), 24 + int(place.point.y)),
                            Palette::color(Token::captureLine)));
    }
  }
  setAppearance(false);
}

TEST_F(MarkupCanvasPixelsTest, TheSelectionOverlayFollowsTheSelectedKind) {
  // The frame runs from (50, 30) to (150, 120), and its left side is probed at half height, y =
  // 75. An arrow has handles at its two ends only and gets no box.
  const MarkupRect frame{50, 30, 100, 90};
  struct Case {
    const char* kind;
    std::vector<MarkupHandlePlace> handles;
    bool box;
  };
  const Case cases[] = {
      {"box", rectangleHandles(frame), true},
      {"arrow", {{MarkupHandle::tail, {50, 30}}, {MarkupHandle::head, {150, 120}}}, false},
      {"text", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    MarkupCanvasState selected = handMade();
    selected.selectionFrame = frame;
    selected.selectionHandles = c.handles;
    const QImage drawn = paintState(filledPicture({200, 150}, grey), selected, room);
    // The box lies three points outside the frame.
    EXPECT_EQ(!sameColor(drawn.pixelColor(24 + 50 - 3, 24 + 75), grey, 0), c.box);
    EXPECT_TRUE(sameColor(drawn.pixelColor(24 + 50 - 8, 24 + 75), grey, 0));
    for (const MarkupHandlePlace& place : c.handles) {
      EXPECT_TRUE(sameColor(drawn.pixelColor(24 + int(place.point.x), 24 + int(place.point.y)),
                            Palette::color(Token::captureLine)));
    }
  }
}

TEST_F(MarkupCanvasPixelsTest, TheHairlineLiesJustOutsideThePicture) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    setAppearance(dark);
    const QImage drawn = paintState(filledPicture({200, 150}, grey), handMade(), room);
    const QColor window = Palette::color(Token::window);
    // Column 23 is the last before the picture and carries the hairline blended over the window
    // colour; column 24 is the picture's own and must stay untouched. Column 21 is plain window
    // again.
    EXPECT_TRUE(sameColor(drawn.pixelColor(23, 100), over(Palette::color(Token::hairline), window)));
    EXPECT_TRUE(sameColor(drawn.pixelColor(24, 100), grey, 0));
    EXPECT_TRUE(sameColor(drawn.pixelColor(21, 100), window, 0));
  }
  setAppearance(false);
}

TEST_F(MarkupCanvasPixelsTest, AnEnlargedCheckerboardStaysHardAndAReducedOneTurnsGrey) {
  QImage checkerboard(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) checkerboard.setPixelColor(x, y, (x + y) % 2 == 0 ? Qt::black : Qt::white);
  }
  // 64 * 2 + 48 = 176. Each picture pixel becomes two points square, and smoothing between black
  // and white neighbours would give values other than 0 or 255.
  const QImage enlarged = paintState(checkerboard, handMade({176, 176}, {64, 64}, MarkupZoom::scale(2)), {176, 176});
  for (int y = 30; y < 50; ++y) {
    for (int x = 30; x < 50; ++x) {
      const int value = enlarged.pixelColor(x, y).red();
      ASSERT_TRUE(value == 0 || value == 255) << x << ", " << y << ": " << value;
    }
  }
  // Each point stands for four picture pixels, two black and two white, so their average is 127.5.
  // Picking the nearest pixel instead would give pure black or white. The probes keep four points
  // away from the edges.
  const QImage reduced = paintState(checkerboard, handMade({176, 176}, {64, 64}, MarkupZoom::scale(0.5)), {176, 176});
  // 32 points square, centred: from 72 to 104.
  for (int y = 76; y < 100; ++y) {
    for (int x = 76; x < 100; ++x) {
      ASSERT_NEAR(reduced.pixelColor(x, y).red(), 128, 24) << x << ", " << y;
    }
  }
}

// Documents come from disk and may hold any double.
TEST_F(MarkupCanvasPixelsTest, HugeAndNaNValuesAreHeldToWhatAWidgetTakes) {
  // NaN fails every ordered comparison, and converting a double outside int's range to int is
  // undefined in C++, so such values must be bounded before they reach integer widget coordinates.
  constexpr double huge = 1e308;
  const double nan = std::nan("");
  MarkupCanvasState wild = handMade();
  wild.document.annotations = {markupAnnotation({MarkupBox{{huge, nan, huge, huge}, MarkupColor::blue, huge}}),
                               markupAnnotation({MarkupArrow{{nan, 10}, {huge, -huge}, MarkupColor::red, nan}}),
                               markupAnnotation({MarkupHighlight{{{nan, nan}, {huge, 5}}, MarkupColor::yellow, huge}})};
  wild.selectionFrame = MarkupRect{nan, huge, -huge, nan};
  wild.selectionHandles = {{MarkupHandle::topLeft, {huge, nan}}};
  MarkupCanvasState typing = wild;
  typing.selectionFrame.reset();
  typing.selectionHandles.clear();
  const MarkupAnnotation text = markupAnnotation({MarkupText{{huge, nan}, "<b>far</b>", MarkupColor::green, huge}});
  typing.textEdit = MarkupTextEdit{text, "<b>far</b>", true};
  for (const MarkupCanvasState& state : {wild, typing}) {
    const QImage drawn = paintState(filledPicture({200, 150}, grey), state, room);
    // Canvas (124, 99) is the middle of the picture. Grey there shows that no wild shape was
    // spread over it.
    EXPECT_TRUE(sameColor(drawn.pixelColor(124, 99), grey, 0));
  }
  MarkupCanvasView alone(testing::markupMainExecutor(), sample.model);
  alone.present(MarkupOriginal::make(std::make_shared<const QImage>(filledPicture({200, 150}, grey)), "/sample/x.png", 1),
                MarkupRenderer(testing::markupLightInks()), typing);
  ASSERT_NE(alone.textView(), nullptr);
  // The tags come back as plain characters; read as rich text they would have vanished.
  EXPECT_EQ(alone.textView()->toPlainText(), "<b>far</b>");
  EXPECT_LE(alone.textView()->x(), QWIDGETSIZE_MAX);
  EXPECT_EQ(alone.textView()->y(), 0);
}

class MarkupCanvasMatchTest : public testing::MarkupCanvasFixture {};

TEST_F(MarkupCanvasMatchTest, DrawsAtFactorOneAsTheFlattenedPictureShows) {
  const MarkupPixelSize size{400, 300};
  const auto picture = MarkupSamplePicture::image(size.width, size.height);
  MarkupDocument document(size, std::nullopt,
                          {markupAnnotation({MarkupPixelate{{20, 20, 150, 100}, 12}}),
                           markupAnnotation({MarkupArrow{{200, 40}, {350, 200}, MarkupColor::red, 6}}),
                           markupAnnotation({MarkupText{{30, 180}, "Agreed, ship it", MarkupColor::green, 28}})});
  // 400 + 48 by 300 + 48 makes fit give factor 1, so picture and view can be compared pixel by
  // pixel without scaling.
  MarkupCanvasState state{MarkupCanvasLayout({448, 348}, {0, 0, 400, 300}, 1, MarkupZoom::fit()),
                          document, MarkupTool::select, std::nullopt, {}, std::nullopt, {}, std::nullopt, "three"};
  const QImage drawn = paintState(*picture, state, {448, 348});
  EXPECT_EQ(differingFromFlattened(drawn, {24, 24}, document, picture), 0);
}

}  // namespace
}  // namespace quorvel
