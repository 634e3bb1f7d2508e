/*
 * Draws annotations on small pictures with known pixels and checks the result pixel by pixel. The
 * helpers build a picture, wrap its size and the annotations in a document, and pass both to
 * MarkupRenderer, which either flattens them into a picture or draws them through a QPainter the
 * test has set up. Several tests hold these two paths against each other, or a partial drawing
 * against a full one, so both must give identical pixels. Tests that draw text call
 * ensureMarkupGuiApplication first, since Qt needs a GUI application for fonts.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "Markup/Doubles/MarkupSamplePicture.h"
#include "Markup/Render/MarkupRenderer.h"
#include "Markup/Render/MarkupStrokeLayers.h"
#include "MarkupEditorFixture.h"
#include "MarkupGuiApplication.h"

namespace quorvel {
namespace {

// Stands in for a coordinate or a width that cannot be drawn.
constexpr double rendererNaN = std::numeric_limits<double>::quiet_NaN();

// Pure colours let tests compare pixels with exact values. Colours without a case of their own
// become blue, so an ink picked by mistake is easy to tell from the red most shapes here use.
MarkupInks rendererInks() {
  return MarkupInks([](MarkupColor color) {
    switch (color) {
      case MarkupColor::red:
        return MarkupInk::fromHex(0xFF0000);
      case MarkupColor::yellow:
        return MarkupInk::fromHex(0xFFFF00);
      case MarkupColor::white:
        return MarkupInk::fromHex(0xFFFFFF);
      default:
        return MarkupInk::fromHex(0x0000FF);
    }
  });
}

// Returned as a shared pointer because flatten takes one and may hand the same one back.
std::shared_ptr<const QImage> filledPicture(int width, int height, QRgb colour) {
  auto picture = std::make_shared<QImage>(width, height, QImage::Format_RGB32);
  picture->fill(colour);
  return picture;
}

// Black and white pixels in turn, each square one pixel.
std::shared_ptr<const QImage> checkerboard(int width, int height) {
  auto picture = std::make_shared<QImage>(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture->setPixel(x, y, (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  }
  return picture;
}

// The document takes its size from the picture, since the renderer draws nothing when the two
// differ.
MarkupDocument documentOf(const QImage& picture, std::vector<MarkupAnnotation> annotations,
                          std::optional<MarkupPixelRect> crop = std::nullopt) {
  return MarkupDocument(MarkupPixelSize{picture.width(), picture.height()}, crop, std::move(annotations));
}

// Uses a new renderer for each call, so nothing carries over from one flattening to the next. The
// first star opens the result and the second the shared picture; a failure is recorded and gives a
// null image.
QImage flattenedOrFail(const MarkupDocument& document, const std::shared_ptr<const QImage>& picture) {
  const auto flattened = MarkupRenderer(rendererInks()).flatten(document, picture);
  EXPECT_TRUE(flattened.has_value());
  return flattened ? **flattened : QImage();
}

// The smallest rectangle holding every pixel that differs from `background`; empty when none does.
QRect inkBounds(const QImage& image, QRgb background) {
  // Starts as a null rectangle, which the union ignores, so the first differing pixel sets the
  // bounds alone. As QRect counts whole pixels, right() and bottom() are the last column and row
  // with ink.
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != background) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

// With no annotations, or with a document whose size is not the picture's, flatten returns the
// very pointer it was given, so nothing is copied.
TEST(MarkupRendererTest, NothingToDrawHandsBackTheSamePicture) {
  const MarkupRenderer renderer(rendererInks());
  const auto picture = MarkupSamplePicture::image(200, 100);
  EXPECT_EQ(*renderer.flatten(documentOf(*picture, {}), picture), picture);
  const MarkupDocument otherSize(MarkupPixelSize{100, 100}, std::nullopt, {markupBox({10, 10, 20, 20})});
  EXPECT_EQ(*renderer.flatten(otherSize, picture), picture);

  // An arrow of no length draws nothing, yet the result is a new picture.
  const auto flattened = renderer.flatten(documentOf(*picture, {markupArrow({5, 5}, {5, 5})}), picture);
  ASSERT_TRUE(flattened);
  // The first check compares pointers and the second compares pixels: a separate image with equal
  // content.
  EXPECT_NE(*flattened, picture);
  EXPECT_EQ(**flattened, *picture);
}

// A null pointer, an image without pixels and a crop that misses the picture all give the same
// error. The crop starts at x 100, one past the last column of a picture 100 wide.
TEST(MarkupRendererTest, EmptyPicturesAndCropsOutsideHaveNothingToDraw) {
  const MarkupRenderer renderer(rendererInks());
  const auto picture = MarkupSamplePicture::image(100, 100);
  EXPECT_EQ(renderer.flatten(documentOf(*picture, {}), nullptr).error(), MarkupRenderError::nothingToDraw);
  EXPECT_EQ(renderer.flatten(documentOf(*picture, {}), std::make_shared<const QImage>()).error(),
            MarkupRenderError::nothingToDraw);
  EXPECT_EQ(renderer.flatten(documentOf(*picture, {}, MarkupPixelRect{100, 0, 10, 10}), picture).error(),
            MarkupRenderError::nothingToDraw);
}

// A crop is cut down to the part inside the picture. Starting at -10 with a side of 50 it ends at
// 40, so 40 x 40 pixels from the corner remain; starting at 90, 95 only 10 x 5 are left.
TEST(MarkupRendererTest, CropKeepsItsWholePixelsOfThePicture) {
  const auto picture = MarkupSamplePicture::image(100, 100);
  struct Case {
    MarkupPixelRect crop;
    QRect kept;
  };
  for (const Case& each : {Case{{10, 0, 20, 20}, QRect(10, 0, 20, 20)}, Case{{-10, -10, 50, 50}, QRect(0, 0, 40, 40)},
                           Case{{90, 95, 30, 30}, QRect(90, 95, 10, 5)}}) {
    const QImage flattened = flattenedOrFail(documentOf(*picture, {}, each.crop), picture);
    EXPECT_EQ(flattened, picture->copy(each.kept)) << each.kept.x() << "," << each.kept.y();
    EXPECT_EQ(flattened.format(), QImage::Format_RGB32);
  }
}

TEST(MarkupRendererTest, FlatteningKeepsAlphaWhereThePictureHasIt) {
  auto picture = std::make_shared<QImage>(20, 10, QImage::Format_ARGB32);
  picture->fill(qRgba(0, 0, 255, 0));
  const QImage flattened = flattenedOrFail(documentOf(*picture, {markupBox({2, 2, 6, 6}, 2)}), picture);
  EXPECT_EQ(flattened.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(qAlpha(flattened.pixel(15, 5)), 0);
  // The line is 2 wide and centred on the box's edge, so it spans 1 to 3 and covers this pixel
  // fully. qRgb means alpha 255, so the check also demands opaque ink on the transparent picture.
  EXPECT_EQ(flattened.pixel(2, 2), qRgb(255, 0, 0));
}

// Each block becomes the rounded mean of its own pixels, and nothing outside the area changes.
TEST(MarkupRendererTest, PixelationLeavesOneColourPerBlock) {
  const auto board = checkerboard(10, 10);
  struct Case {
    MarkupRect rect;
    std::int64_t block;
    QRect area;
    int side;  // of the blocks
  };
  // The expected area is the rectangle widened to whole pixels and then cut to the picture. For
  // the third case x runs from 2.5 to 5.5, so from 2 to 6, and y from 1.2 to 5.3, so from 1 to 6:
  // 4 x 5 pixels. Block sides are held between 2 and 4096.
  const Case cases[] = {
      {{0, 0, 8, 8}, 4, QRect(0, 0, 8, 8), 4},
      {{-5, -5, 20, 20}, 5, QRect(0, 0, 10, 10), 5},
      {{2.5, 1.2, 3, 4.1}, 2, QRect(2, 1, 4, 5), 2},  // whole pixels: floor and ceiling
      {{0, 0, 10, 10}, 1, QRect(0, 0, 10, 10), 2},    // a block of 1 is 2
      {{0, 0, 10, 10}, 100'000, QRect(0, 0, 10, 10), 4096},
      {{1, 1, 7, 7}, 3, QRect(1, 1, 7, 7), 3},  // narrower blocks at the right and bottom
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.area.x() * 100 + each.block);
    const QImage flattened = flattenedOrFail(documentOf(*board, {markupMosaic(each.rect, each.block)}), board);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) {
        if (!each.area.contains(x, y)) {
          ASSERT_EQ(flattened.pixel(x, y), board->pixel(x, y)) << x << "," << y;
          continue;
        }
        // Blocks are counted from the corner of the area, not of the picture. With the area at 1
        // and a side of 3, x 5 gives (5 - 1) / 3 * 3 = 3 and so a block starting at 4. The next
        // starts at 7, and the cut to the area leaves it one pixel wide.
        const int left = each.area.x() + (x - each.area.x()) / each.side * each.side;
        const int top = each.area.y() + (y - each.area.y()) / each.side * each.side;
        const QRect block = QRect(left, top, each.side, each.side) & each.area;
        int white = 0;
        for (int by = block.top(); by <= block.bottom(); ++by) {
          // On the board a pixel is white when x + y is odd, so the remainder adds one for each
          // white pixel.
          for (int bx = block.left(); bx <= block.right(); ++bx) white += (bx + by) % 2;
        }
        const int count = block.width() * block.height();
        // Adding half the count before the division rounds to the nearest whole value, halves
        // upwards. A 4 x 4 block has 8 white pixels: (2040 + 8) / 16 = 128, where the exact mean
        // is 127.5.
        const int mean = (white * 255 + count / 2) / count;
        ASSERT_EQ(flattened.pixel(x, y), qRgb(mean, mean, mean)) << x << "," << y;
      }
    }
  }
}

// Each channel is rounded by itself. Red sums to 32, and (32 + 1) / 3 = 11 where plain integer
// division would give 10; blue sums to 1, and (1 + 1) / 3 = 0.
TEST(MarkupRendererTest, PixelationMeansRoundHalvesUp) {
  auto picture = std::make_shared<QImage>(3, 1, QImage::Format_RGB32);
  picture->setPixel(0, 0, qRgb(10, 0, 1));
  picture->setPixel(1, 0, qRgb(11, 0, 0));
  picture->setPixel(2, 0, qRgb(11, 0, 0));
  const QImage flattened = flattenedOrFail(documentOf(*picture, {markupMosaic({0, 0, 3, 1}, 3)}), picture);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(flattened.pixel(x, 0), qRgb(11, 0, 0));
}

// One rectangle starts right of the picture, one runs from x 0 to -5 and so lies left of it, and
// one has no usable x. None of them may change a pixel or make flattening fail.
TEST(MarkupRendererTest, PixelationOutsideThePictureChangesNothing) {
  const auto board = checkerboard(10, 10);
  for (const MarkupRect rect : {MarkupRect{20, 0, 5, 5}, MarkupRect{0, 0, -5, 5}, MarkupRect{rendererNaN, 0, 5, 5}}) {
    EXPECT_EQ(flattenedOrFail(documentOf(*board, {markupMosaic(rect, 4)}), board), *board);
  }
}

// The mosaic shows the picture's own pixels: ink drawn beneath it is replaced too.
TEST(MarkupRendererTest, PixelationReplacesWhatLiesBeneath) {
  const auto white = filledPicture(20, 20, qRgb(255, 255, 255));
  const QImage flattened =
      flattenedOrFail(documentOf(*white, {markupBox({0, 0, 20, 20}, 40), markupMosaic({0, 0, 10, 10}, 5)}), white);
  EXPECT_EQ(flattened.pixel(5, 5), qRgb(255, 255, 255));
  EXPECT_EQ(flattened.pixel(15, 15), qRgb(255, 0, 0));
}

TEST(MarkupRendererTest, ArrowHeadAndShaft) {
  const auto white = filledPicture(200, 100, qRgb(255, 255, 255));
  // From (10, 50) to (110, 50), width 4: a head 16 long and 14.4 wide from x 94, the shaft 4 wide.
  const QImage flattened = flattenedOrFail(documentOf(*white, {markupArrow({10, 50}, {110, 50}, 4)}), white);
  // This pixel is up to 5 above the axis. The head is 7.2 to each side at x 94 and narrows towards
  // 110, still 5.85 at x 97, so the pixel lies fully inside. At x 80 the same row is clear of the
  // shaft, which covers only y 48 to 52.
  EXPECT_EQ(flattened.pixel(96, 45), qRgb(255, 0, 0));
  EXPECT_EQ(flattened.pixel(80, 45), qRgb(255, 255, 255));
  EXPECT_EQ(flattened.pixel(50, 50), qRgb(255, 0, 0));
  const QRect ink = inkBounds(flattened, qRgb(255, 255, 255));
  EXPECT_EQ(ink.right(), 109);  // the tip touches x 110
  EXPECT_GE(ink.left(), 7);     // the round cap reaches 2 pixels behind the tail
  EXPECT_GE(ink.top(), 42);
  EXPECT_LE(ink.bottom(), 57);

  // Shorter than its head: the head alone, from tail to tip.
  const QImage head = flattenedOrFail(documentOf(*white, {markupArrow({10, 50}, {15, 50}, 4)}), white);
  // The arrow is 5 long, less than the 16 of a full head. A head that kept its width of 14.4 would
  // break the height limit, so it has to shrink along with its length.
  const QRect headInk = inkBounds(head, qRgb(255, 255, 255));
  EXPECT_GE(headInk.left(), 9);
  EXPECT_LE(headInk.right(), 15);
  EXPECT_LE(headInk.height(), 6);
}

// The box lies 40 pixels from each side of the picture, so its line must be very wide to reach the
// corners, and 5000 still is after clamping. Zero, negative and NaN widths fall back to the
// thinnest line instead of drawing nothing.
TEST(MarkupRendererTest, StrokeWidthsAreClamped) {
  const auto white = filledPicture(100, 100, qRgb(255, 255, 255));
  struct Case {
    double width;
    bool coversAll;
  };
  for (const Case each : {Case{5000, true}, Case{0, false}, Case{-3, false}, Case{rendererNaN, false}}) {
    SCOPED_TRACE(each.width);
    const QImage flattened = flattenedOrFail(documentOf(*white, {markupBox({40, 40, 20, 20}, each.width)}), white);
    const QRect ink = inkBounds(flattened, qRgb(255, 255, 255));
    if (each.coversAll) {
      EXPECT_EQ(ink, QRect(0, 0, 100, 100));
      EXPECT_EQ(flattened.pixel(0, 0), qRgb(255, 0, 0));
    } else {
      // A quarter-pixel line: faint, yet drawn, and nowhere full red.
      EXPECT_FALSE(ink.isEmpty());
      // The box is 20 wide, and a thin line centred on its edges can touch one more pixel on each
      // side.
      EXPECT_LE(ink.width(), 22);
      EXPECT_NE(flattened.pixel(40, 50), qRgb(255, 0, 0));
    }
  }
}

// Geometry beyond ten million pixels is never drawn, even where the painter would show it.
TEST(MarkupRendererTest, CoordinateLimit) {
  const auto white = filledPicture(100, 100, qRgb(255, 255, 255));
  const MarkupRenderer renderer(rendererInks());
  struct Case {
    double x;
    bool drawn;
  };
  for (const Case each : {Case{9'999'970, true}, Case{9'999'990, false}, Case{10'000'001, false}}) {
    QImage canvas(100, 100, QImage::Format_RGB32);
    canvas.fill(qRgb(255, 255, 255));
    QPainter painter(&canvas);
    // Moves x 9,999,960 to the canvas's left edge, so the three boxes would land at 10, 30 and 41,
    // all in view. The second starts below ten million but ends at 10,000,010, so a box is judged
    // by its far side too.
    painter.translate(-9'999'960, 0);
    renderer.draw(documentOf(*white, {markupBox({each.x, 40, 20, 20}, 4)}), *white, painter, false);
    painter.end();
    EXPECT_EQ(inkBounds(canvas, qRgb(255, 255, 255)).isEmpty(), !each.drawn) << each.x;
  }
}

TEST(MarkupRendererTest, HighlighterMultipliesAndSkipsPointsItCannotDraw) {
  auto picture = std::make_shared<QImage>(100, 100, QImage::Format_RGB32);
  picture->fill(qRgb(255, 255, 255));
  // The painter is a temporary that ends with this statement, so the black band is finished before
  // the picture is flattened.
  QPainter(picture.get()).fillRect(0, 0, 100, 30, Qt::black);
  // Two of the four points cannot be drawn, one for its NaN and one for lying beyond the
  // coordinate limit. Leaving them out joins 10, 10 straight to 10, 90, so the stroke passes
  // through the pixels checked below and stays away from x 50.
  const QImage flattened = flattenedOrFail(
      documentOf(*picture,
                 {markupStroke({{10, 10}, {rendererNaN, 60}, {10, 90}, {1e8, 50}}, 10), markupStroke({{80, 60}}, 10)}),
      picture);
  // Yellow at 45 % multiplied into white takes blue away; black stays black.
  const QRgb tinted = flattened.pixel(10, 60);
  EXPECT_EQ(qRed(tinted), 255);
  // Multiplying by yellow keeps red at 255 and takes 45 % of the blue: 255 x 0.55 = 140.25. The
  // margin of 2 allows for rounding.
  EXPECT_NEAR(qBlue(tinted), 140, 2);
  EXPECT_EQ(flattened.pixel(10, 15), qRgb(0, 0, 0));
  EXPECT_EQ(flattened.pixel(50, 60), qRgb(255, 255, 255));
  // One point is a dot as wide as the stroke.
  EXPECT_NEAR(qBlue(flattened.pixel(80, 60)), 140, 2);
  // The dot is 10 wide, so it reaches from y 55 to 65 and row 66 is clear.
  EXPECT_EQ(flattened.pixel(80, 66), qRgb(255, 255, 255));
}

// A stroke drawn again under the same transform is laid from the layer kept the first time, and a stroke
// that moved is drawn anew.
TEST(MarkupRendererTest, AStrokeDrawnAgainLooksTheSameAndAMovedOneFollows) {
  const auto white = filledPicture(120, 80, qRgb(255, 255, 255));
  const MarkupRenderer renderer(rendererInks());
  // Paints on a new canvas but always with the same renderer, so that the second drawing can use
  // what the first one kept. Doubling the scale makes the layer differ in size from the stroke's
  // own coordinates.
  const auto drawn = [&](const MarkupDocument& document) {
    QImage canvas(240, 160, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.scale(2, 2);
    renderer.draw(document, *white, painter, false);
    return canvas;
  };
  const MarkupDocument first = documentOf(*white, {markupStroke({{10, 10}, {60, 40}, {20, 70}, {110, 20}}, 8)});
  const QImage once = drawn(first);
  EXPECT_FALSE(inkBounds(once, qRgb(255, 255, 255)).isEmpty());
  EXPECT_EQ(drawn(first), once);
  // Only the first three points move, by 20 each; the last point, the colour and the width stay as
  // they were. A layer looked up without all the points would show the old stroke.
  const QImage moved = drawn(documentOf(*white, {markupStroke({{30, 10}, {80, 40}, {40, 70}, {110, 20}}, 8)}));
  EXPECT_NE(moved, once);
  // The moved stroke begins at 30, 10, which the doubled scale puts at 60, 20 on the canvas.
  EXPECT_NE(moved.pixel(2 * 30, 2 * 10), qRgb(255, 255, 255));
}

TEST(MarkupStrokeLayersTest, TheLeastRecentlyUsedLayersGoFirstPastTheBudget) {
  MarkupStrokeLayers layers;
  // A quarter of the budget each.
  const QImage layer(2048, int(MarkupStrokeLayers::budgetBytes / 4 / (2048 * 4)), QImage::Format_ARGB32_Premultiplied);
  // The keys differ only in the x of their rectangle, which has to be enough to keep the layers
  // apart.
  const auto keyAt = [](int x) {
    return MarkupStrokeLayers::Key{MarkupHighlight{{{0, 0}, {10, 10}}, MarkupColor::yellow, 4}, 0, QTransform(),
                                   QRect(x, 0, 10, 10), 1};
  };
  for (int index = 0; index < 4; ++index) layers.keep(keyAt(index), layer);
  // Finding a layer counts as using it. Without this lookup layer 0 would be the oldest and the
  // first to go; with it, layer 1 is, and keeping a fifth layer pushes that one out.
  ASSERT_TRUE(layers.find(keyAt(0)).has_value());
  layers.keep(keyAt(4), layer);
  EXPECT_TRUE(layers.find(keyAt(0)).has_value());
  EXPECT_FALSE(layers.find(keyAt(1)).has_value());
  EXPECT_TRUE(layers.find(keyAt(4)).has_value());
}

TEST(MarkupRendererTest, TextInkStaysInsideItsMeasuredFrame) {
  // Has to come before any text is measured, as Qt's fonts depend on the application object.
  ensureMarkupGuiApplication();
  const auto white = filledPicture(400, 200, qRgb(255, 255, 255));
  // Measured and laid out with the same text and size as the drawn annotation, so the measured
  // frame can be held against the actual ink.
  const MarkupSize measured = MarkupTextLayout().size("Hello\nwide world", 24);
  const auto laid = MarkupTextLayout().layout("Hello\nwide world", 24);
  ASSERT_TRUE(laid);
  const QImage flattened = flattenedOrFail(documentOf(*white, {markupText({10, 20}, "Hello\nwide world", 24)}), white);
  const QRect ink = inkBounds(flattened, qRgb(255, 255, 255));
  const QRectF frame(10, 20, measured.width, measured.height);
  EXPECT_TRUE(frame.contains(QRectF(ink))) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
  // The widest line fills the width, and the second line lies in the second line box.
  EXPECT_GE(ink.width(), measured.width - 4);
  EXPECT_GT(ink.bottom(), 20 + laid->lineHeight);
  // Drawn in its ink: the stems of the bold glyphs are solid red.
  int solid = 0;
  for (int y = ink.top(); y <= ink.bottom(); ++y) {
    // Counts only pixels of full red, since smoothed glyph edges are paler. Text drawn too
    // faintly, or in another colour, would fail the count.
    for (int x = ink.left(); x <= ink.right(); ++x) solid += flattened.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
  }
  EXPECT_GT(solid, 20);
}

// What the canvas draws at the picture's own size is what flattening gives.
TEST(MarkupRendererTest, CanvasDrawingMatchesTheFlattenedPicture) {
  ensureMarkupGuiApplication();
  const auto picture = MarkupSamplePicture::image(160, 120);
  const MarkupDocument document =
      documentOf(*picture, {markupArrow({10, 10}, {150, 100}), markupMosaic({20, 60, 50, 40}, 8),
                            markupText({30, 30}, "Shot", 18), markupStroke({{5, 110}, {150, 20}}, 12)});
  QImage canvas(160, 120, QImage::Format_RGB32);
  // Fonts sized in points would grow with this density. Equality with the flattened picture
  // therefore shows that text keeps its size in picture pixels whatever the device says.
  canvas.setDotsPerMeterX(3780);  // 96 dots per inch, as a screen
  canvas.setDotsPerMeterY(3780);
  canvas.setColorSpace(picture->colorSpace());
  {
    // The inner block ends the painter before the canvas is compared.
    QPainter painter(&canvas);
    // The canvas was never filled, so it can match only if draw also lays the picture itself
    // beneath the annotations.
    MarkupRenderer(rendererInks()).draw(document, *picture, painter, true);
  }
  EXPECT_EQ(canvas, flattenedOrFail(document, picture));
}

// Every kind, thin and thick, partly outside the picture or not drawable at all: the ink of each, at
// the picture's own size and at the zooms a canvas uses, stays inside its reach; one that draws
// nothing has none.
TEST(MarkupRendererTest, EachAnnotationInksOnlyWithinItsReach) {
  ensureMarkupGuiApplication();
  const auto picture = MarkupSamplePicture::image(320, 240);
  const MarkupPixelSize size{320, 240};
  // Includes an arrow far shorter than its head, a box with negative sides that covers x 140 to
  // 260 and y 110 to 200, and a mosaic that begins 20 pixels left of the picture.
  const std::vector<MarkupAnnotation> drawn = {
      markupArrow({40, 50}, {200, 180}),
      {Uuid::random(), {MarkupArrow{{100, 40}, {103, 42}, MarkupColor::red, 30}}},
      {Uuid::random(), {MarkupBox{{260, 200, -120, -90}, MarkupColor::red, 14}}},
      markupText({30, 30}, "Wide\nlines", 26),
      markupStroke({{20, 200}, {150, 210}, {300, 190}}, 22),
      markupMosaic({-20, 150, 100, 200}, 8),
  };
  const MarkupRenderer renderer(rendererInks());
  for (const double zoom : {1.0, 0.37, 2.5}) {
    const auto paint = [&](std::vector<MarkupAnnotation> annotations) {
      QImage canvas(int(std::ceil(320 * zoom)), int(std::ceil(240 * zoom)), QImage::Format_RGB32);
      canvas.fill(Qt::black);
      QPainter painter(&canvas);
      painter.scale(zoom, zoom);
      renderer.draw(documentOf(*picture, std::move(annotations)), *picture, painter, true);
      return canvas;
    };
    // The picture without annotations at the same zoom. Any pixel that differs from it must be ink
    // of the one annotation under test, and resampling the picture cannot be mistaken for ink.
    const QImage bare = paint({});
    for (const MarkupAnnotation& annotation : drawn) {
      const std::optional<QRectF> reach = renderer.reach(annotation, size);
      ASSERT_TRUE(reach);
      const QImage marked = paint({annotation});
      QRect ink;
      for (int y = 0; y < marked.height(); ++y) {
        for (int x = 0; x < marked.width(); ++x) {
          if (marked.pixel(x, y) != bare.pixel(x, y)) ink |= QRect(x, y, 1, 1);
        }
      }
      const int kind = static_cast<int>(annotation.shape.kind());
      EXPECT_FALSE(ink.isEmpty()) << kind << " at " << zoom;
      // The reach is in picture pixels while the ink was found on the zoomed canvas, so all four
      // values are scaled. The extra pixel on each side allows for smoothed edges that spill into
      // a neighbouring pixel.
      const QRectF allowed(reach->x() * zoom, reach->y() * zoom, reach->width() * zoom, reach->height() * zoom);
      EXPECT_TRUE(allowed.adjusted(-1, -1, 1, 1).contains(QRectF(ink)))
          << kind << " at " << zoom << ": ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
          << ink.height();
    }
  }
  // Nothing to ink means no reach at all, not an empty rectangle: an arrow without length, one
  // with a NaN end, a mosaic starting at x 400 of a picture 320 wide, and a stroke whose only
  // point cannot be drawn.
  const std::vector<MarkupAnnotation> nothing = {
      markupArrow({50, 50}, {50, 50}),
      markupArrow({rendererNaN, 0}, {10, 10}),
      markupMosaic({400, 10, 50, 50}, 8),
      markupStroke({{rendererNaN, 1}}, 10),
  };
  for (const MarkupAnnotation& annotation : nothing) EXPECT_FALSE(renderer.reach(annotation, size));
}

// Drawing only the part that needs it leaves that part as drawing everything does.
TEST(MarkupRendererTest, DrawingAPartMatchesDrawingTheWholeThere) {
  ensureMarkupGuiApplication();
  const auto picture = MarkupSamplePicture::image(320, 240);
  // The annotations overlap and cross the borders of the parts drawn below, so leaving one out, or
  // cutting it in the wrong place, would show.
  const MarkupDocument document =
      documentOf(*picture, {markupArrow({10, 10}, {300, 220}), markupMosaic({20, 120, 80, 60}, 8),
                            markupText({150, 30}, "Part", 30), markupStroke({{5, 200}, {310, 60}}, 16),
                            markupArrow({250, 200}, {300, 230})});
  const MarkupRenderer renderer(rendererInks());
  const auto paint = [&](const std::optional<QRectF>& needed) {
    QImage canvas(640, 480, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    // The scale must be set before the clip, because the painter reads the clip rectangle in its
    // current coordinates, and `needed` is in picture pixels.
    painter.scale(2, 2);
    if (needed) painter.setClipRect(*needed);
    renderer.draw(document, *picture, painter, true, needed);
    return canvas;
  };
  const QImage whole = paint(std::nullopt);
  for (const QRectF& needed : {QRectF(0, 0, 60, 60), QRectF(140, 20, 40, 40), QRectF(240, 190, 80, 50)}) {
    // The same part in canvas pixels, twice the picture's: 140, 20 with a side of 40 becomes 280,
    // 40 with a side of 80. The comparison stops at its edges, since the clip leaves the rest of
    // the canvas black.
    const QRect device(int(needed.x() * 2), int(needed.y() * 2), int(needed.width() * 2), int(needed.height() * 2));
    EXPECT_EQ(paint(needed).copy(device), whole.copy(device)) << needed.x() << "," << needed.y();
  }
}

// The flattener draws on its own thread, texts included, while the canvas draws on the main one.
TEST(MarkupRendererTest, FlattensTheSameOnAnyThread) {
  // Runs on the test's own thread before the workers start, so they find the application already
  // there.
  ensureMarkupGuiApplication();
  const auto picture = MarkupSamplePicture::image(300, 120);
  const MarkupDocument document =
      documentOf(*picture, {markupText({10, 10}, "Threads\nagree", 28), markupMosaic({150, 0, 150, 120}, 9),
                            markupArrow({0, 0}, {290, 110})});
  const QImage expected = flattenedOrFail(document, picture);
  // Sized up front so that no element moves while a thread holds a reference to it. Each thread
  // writes to its own element, which needs no lock.
  std::vector<QImage> results(3);
  std::vector<std::thread> threads;
  for (QImage& result : results) {
    threads.emplace_back([&] {
      // Each thread has its own renderer; the document and the picture are shared and only read.
      const auto flattened = MarkupRenderer(rendererInks()).flatten(document, picture);
      if (flattened) result = **flattened;
    });
  }
  // Joining first makes the threads' writes visible here. A thread whose flattening failed leaves
  // a null image, which then fails the comparison.
  for (std::thread& thread : threads) thread.join();
  for (const QImage& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace quorvel
