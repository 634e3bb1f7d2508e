/*
 * Checks the marker from its geometry up to its widgets. The first tests examine paths and
 * rectangles as plain numbers, the next ones paint into an image and read back single pixels, and
 * the last one follows the progress of text widgets. Painting takes its colours from the palette,
 * so those tests make it follow a source of their own first. A painter is ended before its image
 * is read.
 */
#include "ProductUI/Widgets/Look/Marker.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <limits>

#include "LookPixels.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/CaptureFrame.h"
#include "ProductUI/Widgets/Look/MarkerPictureBand.h"
#include "ProductUI/Widgets/Look/MarkerPictureSwipes.h"
#include "ProductUI/Widgets/Look/MarkerSwipe.h"
#include "ProductUI/Widgets/Look/MarkerText.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel {
namespace {

using testing::sameColor;

TEST(Marker, SwipesFromTheLeftIncludingTheSlantedEnds) {
  const QRectF rect(0, 0, 100, 20);
  // Progress runs over the full width with both slanted ends. That is 100 + 2 * 2.1256 = 104.2511,
  // and half of it counted from -2.1256 ends at 50.
  const QRectF half = MarkerSwipe{0.5, Marker::endLean}.path(rect).boundingRect();
  EXPECT_NEAR(half.left(), -2.125565616700221, 1e-9);
  EXPECT_NEAR(half.right(), 50, 1e-9);
  EXPECT_NEAR(half.top(), 0, 1e-9);
  EXPECT_NEAR(half.bottom(), 20, 1e-9);

  const QPainterPath whole = MarkerSwipe{1, Marker::endLean}.path(rect);
  EXPECT_NEAR(whole.boundingRect().right(), 102.125565616700221, 1e-9);
  // The right edge leans from about 102.1 at the top to 97.9 at the bottom. It stands near 101.9
  // at y = 1 and near 98.1 at y = 19, so x = 101 is inside only at the top.
  EXPECT_TRUE(whole.contains(QPointF(101, 1))) << "the top edge is shifted right";
  EXPECT_FALSE(whole.contains(QPointF(101, 19)));
  // Progress above 1 is held at 1.
  EXPECT_EQ((MarkerSwipe{7, Marker::endLean}.path(rect)), whole);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN is listed because its comparisons are false, so a plain test for progress <= 0 would let
  // it through. The last three areas have no width, no height and a negative width.
  for (const auto& [progress, area] :
       {std::pair{0.0, rect}, std::pair{-0.5, rect}, std::pair{nan, rect}, std::pair{1.0, QRectF(0, 0, 0, 20)},
        std::pair{1.0, QRectF(0, 0, 100, 0)}, std::pair{1.0, QRectF(0, 0, -10, 20)}}) {
    EXPECT_TRUE((MarkerSwipe{progress, Marker::endLean}.path(area).isEmpty())) << progress;
  }
  // The area grows by 5.2 on the left and on the right, while its top and height stay.
  EXPECT_EQ(Marker::area(QRectF(10, 5, 100, 20), 20), QRectF(4.8, 5, 110.4, 20));
  EXPECT_EQ(Marker::drawing(false, false), 0.32);
  EXPECT_EQ(Marker::drawing(true, false), std::nullopt);
  EXPECT_EQ(Marker::drawing(false, true), std::nullopt);
}

TEST(Marker, RimsTheUnionOfThePictureSwipesOutsideAndInside) {
  // The swipes overlap from (50, 20) to (70, 30). Simply adding both shapes to one path would
  // leave a hole there under Qt's default odd-even fill, so the point (60, 25) tests for a true
  // union.
  const QList<QRectF> areas{QRectF(10, 10, 60, 20), QRectF(50, 20, 60, 20)};
  const auto band = [&](MarkerPictureBand::Part part) {
    return MarkerPictureBand{areas, 1, part}.path(QRectF(0, 0, 200, 100));
  };
  const QPainterPath whole = band(MarkerPictureBand::Part::whole());
  EXPECT_TRUE(whole.contains(QPointF(30, 20)));
  EXPECT_TRUE(whole.contains(QPointF(90, 30)));
  EXPECT_TRUE(whole.contains(QPointF(60, 25))) << "the overlap";
  const QPainterPath outside = band(MarkerPictureBand::Part::outside(1.5));
  const QPainterPath inside = band(MarkerPictureBand::Part::inside(1.5));
  // The first swipe's top edge is at y = 10, so the two points lie 0.7 outside and 0.7 inside it,
  // both within the rim width of 1.5.
  EXPECT_TRUE(outside.contains(QPointF(40, 9.3)));
  EXPECT_FALSE(outside.contains(QPointF(40, 10.7)));
  EXPECT_TRUE(inside.contains(QPointF(40, 10.7)));
  EXPECT_FALSE(inside.contains(QPointF(40, 9.3)));
  EXPECT_FALSE(inside.contains(QPointF(30, 20))) << "deep inside is the whole band's";
  EXPECT_FALSE(inside.contains(QPointF(60, 25))) << "no rim where two swipes overlap";
  // No areas, or a progress of 0, give an empty path.
  EXPECT_TRUE((MarkerPictureBand{{}, 1, MarkerPictureBand::Part::whole()}.path({}).isEmpty()));
  EXPECT_TRUE((MarkerPictureBand{areas, 0, MarkerPictureBand::Part::outside(1)}.path({}).isEmpty()));
}

TEST(Marker, MultipliesThePictureUnderTheBandAndFramesTheCurrentArea) {
  ManualAppearanceSource light;
  Palette::follow(light);
  QImage picture = testing::canvas(QSize(200, 100), QColor(200, 100, 50));
  QPainter painter(&picture);
  MarkerPictureSwipes::paint(painter, QRectF(0, 0, 200, 100), {QRectF(20, 20, 100, 30)}, std::nullopt, 1, false);
  painter.end();
  // Multiplied by the mark colour (255, 228, 92): 200 * 255 / 255 = 200, 100 * 228 / 255 = 89 and
  // 50 * 92 / 255 = 18.
  EXPECT_TRUE(sameColor(picture.pixelColor(60, 35), QColor(200, 89, 18)));
  EXPECT_TRUE(sameColor(picture.pixelColor(60, 19), Qt::black)) << "the outer rim";
  EXPECT_TRUE(sameColor(picture.pixelColor(60, 20), QColor(0xFF, 0xE4, 0x5C))) << "the inner rim";
  EXPECT_TRUE(sameColor(picture.pixelColor(180, 80), QColor(200, 100, 50)));

  // The frame stands 6.5 outside the area. Left and right it also clears the slanted ends, which
  // reach 2.1256 further at a height of 20. QRectF compares with a small tolerance, so the sums
  // need not match to the last bit.
  EXPECT_EQ(MarkerPictureSwipes::currentFrame(QRectF(10, 10, 100, 20), false),
            QRectF(10, 10, 100, 20).adjusted(-6.5 - 2.125565616700221, -6.5, 6.5 + 2.125565616700221, 6.5));
  EXPECT_EQ(MarkerPictureSwipes::currentFrame(QRectF(10, 10, 100, 20), true),
            QRectF(10, 10, 100, 20).adjusted(-7 - 2.125565616700221, -7, 7 + 2.125565616700221, 7));
  EXPECT_EQ(MarkerPictureSwipes::outerRim(true).width, 1.5);
  EXPECT_EQ(MarkerPictureSwipes::innerRim(false),
            (MarkerPictureSwipes::Rim{Palette::Token::mark, Palette::Appearance::dark, 1}));
}

TEST(Marker, FramesAPictureInTwoLinesWithTheInnerCornerShrunkByThree) {
  ManualAppearanceSource light;
  Palette::follow(light);
  struct Case {
    double radius;
    bool innerCornerPainted;
  };
  // The inner corner's radius is the outer one less 3, but not below 0. Radius 2 gives a square
  // corner that covers pixel (3, 3), while radius 6 leaves 3 and rounds that pixel off.
  for (const Case& c : {Case{2, true}, Case{6, false}}) {
    QImage image = testing::canvas(QSize(40, 30), QColor(0x80, 0x80, 0x80));
    QPainter painter(&image);
    CaptureFrame::paint(painter, QRectF(0, 0, 40, 30), CaptureFrame::Style::onPicture, c.radius, true);
    painter.end();
    EXPECT_TRUE(sameColor(image.pixelColor(20, 0), Qt::black)) << c.radius;
    EXPECT_TRUE(sameColor(image.pixelColor(20, 3), Qt::white)) << c.radius;
    EXPECT_EQ(sameColor(image.pixelColor(3, 3), Qt::white, 40), c.innerCornerPainted) << c.radius;
  }
}

TEST(Marker, GivesEachLineOfTextItsOwnBand) {
  ManualAppearanceSource light;
  Palette::follow(light);
  QTextLayout layout("first line second line");
  layout.setFont(QFont());
  layout.beginLayout();
  double y = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // Eleven columns hold "first line" with its space, and then exactly "second line", which makes
    // two lines.
    line.setNumColumns(11);
    line.setPosition(QPointF(0, y));
    // The extra 10 px leave a strip between the lines, where a band drawn over both at once would
    // show.
    y += line.height() + 10;
  }
  layout.endLayout();
  ASSERT_EQ(layout.lineCount(), 2);
  QImage image = testing::canvas(QSize(300, static_cast<int>(y) + 20), Qt::white);
  QPainter painter(&image);
  MarkerTextRenderer{1, 13}.draw(painter, layout, QPointF(20, 5), Qt::black);
  painter.end();
  const QColor mark = Palette::color(Palette::Token::mark);
  for (int index = 0; index < 2; ++index) {
    const QTextLine line = layout.lineAt(index);
    const int middle = static_cast<int>(5 + line.y() + line.height() / 2);
    // The text starts at x = 20, so 18 is left of the first letter.
    EXPECT_TRUE(sameColor(image.pixelColor(18, middle), mark)) << "the band reaches past the words, line " << index;
    EXPECT_TRUE(sameColor(image.pixelColor(20 + static_cast<int>(line.naturalTextWidth()) + 20, middle), Qt::white));
  }
  // The middle of the 10 px strip under the first line.
  EXPECT_TRUE(sameColor(image.pixelColor(18, static_cast<int>(5 + layout.lineAt(0).height() + 5)), Qt::white))
      << "nothing between the lines";
}

TEST(Marker, ShowsDrawnAtOnceUnderReducedMotionAndGoesAtOnceWhenTurnedOff) {
  ManualAppearanceSource reduced(DesktopAppearance{false, false, true});
  Palette::follow(reduced);
  MarkerTextModifier text("found", true, Palette::Token::textPrimary);
  text.show();
  EXPECT_EQ(text.progress(), 1);
  text.setOn(false);
  EXPECT_EQ(text.progress(), 0);
  text.setOn(true);
  EXPECT_EQ(text.progress(), 1);

  ManualAppearanceSource moving;
  Palette::follow(moving);
  MarkerTextModifier swiping("found", false, Palette::Token::textPrimary);
  swiping.show();
  swiping.setOn(true);
  // No event has been processed since setOn, so the animation has not moved yet.
  EXPECT_EQ(swiping.progress(), 0) << "the swipe starts from empty";
  // host is declared before its child, so the child is destroyed first and leaves the parent. In
  // the other order host would try to delete an object on the stack.
  QWidget host;
  MarkerTextModifier atOnce("found", true, Palette::Token::textPrimary, 13, &host);
  // Set on the parent after the child was made but before it is shown, and the child still obeys
  // it.
  Marker::setDrawsAtOnce(&host, true);
  host.show();
  EXPECT_EQ(atOnce.progress(), 1);
}

}  // namespace
}  // namespace quorvel
