/*
 * Pins down the arithmetic beneath the markup editor, from points and rectangles through pixel
 * rectangles and handles up to whole annotations. Later tests build on the rules of earlier ones:
 * annotation drags use the rectangle drags and then tidy the result, and hit tests on text depend
 * on its measured frame. Most expectations are exact, so a change in rounding or in which edges
 * count shows up here. Text is measured by a double with fixed advances, which keeps its numbers
 * independent of fonts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Markup/Doubles/FixedAdvanceTextMeasurer.h"
#include "Markup/Document/MarkupAnnotation.h"
#include "Markup/Geometry/MarkupPixelRect.h"
#include "Markup/Geometry/MarkupRectHandles.h"
#include "MarkupEditorFixture.h"

namespace quorvel {
namespace {

const FixedAdvanceTextMeasurer halfAdvance(0.5, 1.2);

TEST(MarkupGeometryTest, TidyRoundsHalvesAwayFromZeroAndNormalisesRectangles) {
  // 0.125 is exact in binary, so this is a true half and shows the direction of rounding for both
  // signs.
  EXPECT_EQ((MarkupPoint{0.125, -0.125}.tidy()), (MarkupPoint{0.13, -0.13}));
  EXPECT_EQ((MarkupPoint{1.005, 0}.tidy().x), 1.0);  // 100.4999... hundredths in binary
  // A negative size moves the origin to the opposite edge: 10.004 - 4.5 is 5.504, tidied to 5.5,
  // and 5 - 2 is 3.
  EXPECT_EQ((MarkupRect{10.004, 5, -4.5, -2}.tidy()), (MarkupRect{5.5, 3, 4.5, 2}));
}

TEST(MarkupGeometryTest, RectangleOperations) {
  EXPECT_EQ(MarkupRect::spanning({10, 20}, {4, 5}), (MarkupRect{4, 5, 6, 15}));
  const MarkupRect square{0, 0, 10, 10};
  // All edges belong to the rectangle for `contains`, unlike `overlaps` and `intersection`, where
  // merely touching does not count. A NaN coordinate is never inside.
  EXPECT_TRUE(square.contains({10, 10}));
  EXPECT_TRUE(square.contains({0, 0}));
  EXPECT_FALSE(square.contains({10.0001, 5}));
  EXPECT_FALSE(square.contains({std::nan(""), 5}));
  EXPECT_TRUE((MarkupRect{0, 0, 0, 5}.isEmpty()));
  EXPECT_TRUE((MarkupRect{0, 0, 5, -1}.isEmpty()));
  // A NaN width does not count as empty, so `isEmpty` alone does not filter out unusable
  // rectangles.
  EXPECT_FALSE((MarkupRect{0, 0, std::nan(""), 5}.isEmpty()));
  // Shrinking by 6 on each side would give 10 - 12 = -2, so the size stops at zero and the
  // rectangle collapses to its centre.
  EXPECT_EQ(square.expanded(-6), (MarkupRect{5, 5, 0, 0}));
  // `moved` shifts a rectangle into the bounds without resizing it: 90 + 20 passes 100 by 10, so
  // it starts at 80. One wider than the bounds is aligned to their left edge and keeps sticking
  // out on the right.
  EXPECT_EQ((MarkupRect{90, 90, 20, 20}.moved({0, 0, 100, 100})), (MarkupRect{80, 80, 20, 20}));
  EXPECT_EQ((MarkupRect{-5, 3, 200, 20}.moved({0, 0, 100, 100})), (MarkupRect{0, 3, 200, 20}));
  EXPECT_EQ(square.intersection({10, 0, 5, 5}), std::nullopt);
  // An empty rectangle still takes part in a union with its position, which is why the result
  // reaches back to 0, 0.
  EXPECT_EQ((MarkupRect{0, 0, 0, 0}.united({5, 5, 1, 1})), (MarkupRect{0, 0, 6, 6}));
  // Rounds outwards: 0.5 to 1.5 becomes 0 to 2, so nothing of the rectangle is lost.
  EXPECT_EQ((MarkupRect{0.5, 0.5, 1, 1}.integral()), (MarkupRect{0, 0, 2, 2}));
  EXPECT_EQ(MarkupRect::bounding({}), std::nullopt);
  const std::vector<MarkupPoint> one{{3, 4}};
  EXPECT_EQ(MarkupRect::bounding(one), (MarkupRect{3, 4, 0, 0}));
  EXPECT_FALSE(square.overlaps({10, 0, 5, 5}));  // touching
  EXPECT_TRUE(square.overlaps({9.9, 0, 5, 5}));
}

TEST(MarkupGeometryTest, PixelRectCoveringARectangle) {
  const MarkupPixelSize picture{100, 50};
  const double huge = 1e308;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    MarkupRect rect;
    MarkupPixelSize size;
    std::optional<MarkupPixelRect> expected;
  };
  // In the first case 5.4 by 5.6 is left inside the picture and rounds to the nearest 5 by 6. A
  // sliver 0.3 wide still gets one whole pixel, kept within the width of 100. No overlap, a NaN, a
  // negative width or a picture without width gives no rectangle; in the case from -huge the far
  // corner comes to 0, 0 and only touches the picture.
  const Case cases[] = {
      {{-10, -10, 15.4, 15.6}, picture, MarkupPixelRect{0, 0, 5, 6}},
      {{99.6, 0, 0.3, 1}, picture, MarkupPixelRect{99, 0, 1, 1}},
      {{120, 0, 10, 10}, picture, std::nullopt},
      {{0, 0, nan, 10}, picture, std::nullopt},
      {{0, 0, 10, 10}, {0, 50}, std::nullopt},
      {{10, 10, -5, 5}, picture, std::nullopt},
      // Values a document read from disk may hold stay within the picture, with no overflow.
      {{-huge, -huge, huge, huge}, picture, std::nullopt},
      {{1, 1, huge, huge}, picture, MarkupPixelRect{1, 1, 99, 49}},
      {{0, 0, 10, 10}, {std::numeric_limits<std::int64_t>::max(), 50}, MarkupPixelRect{0, 0, 10, 10}},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(MarkupPixelRect::covering(each.rect, each.size), each.expected)
        << each.rect.x << ", " << each.rect.y << ", " << each.rect.width << ", " << each.rect.height;
  }
}

TEST(MarkupGeometryTest, RectangleHandleDragsFlipAndResizeKeepsTheMinimum) {
  const MarkupRect rect{10, 10, 20, 20};
  struct Case {
    MarkupHandle handle;
    MarkupPoint to;
    MarkupRect expected;
  };
  // The edge or corner opposite the handle stays put. Dragging the top left to 40, 50 passes the
  // fixed corner at 30, 30, so the result spans 30 to 40 and 30 to 50. Side handles ignore the
  // other axis, `tail` is no rectangle handle and changes nothing, and a drag may leave a width of
  // zero.
  const Case cases[] = {
      {MarkupHandle::topLeft, {40, 50}, {30, 30, 10, 20}},
      {MarkupHandle::left, {10, 999}, rect},
      {MarkupHandle::tail, {0, 0}, rect},
      {MarkupHandle::bottomRight, {35, 45}, {10, 10, 25, 35}},
      {MarkupHandle::top, {0, 50}, {10, 30, 20, 20}},
      {MarkupHandle::right, {10, 0}, {10, 10, 0, 20}},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(MarkupRectHandles::dragging(rect, each.handle, each.to), each.expected) << int(each.handle);
  }
  // Unlike a drag, resizing by keyboard has a minimum: 20 - 50 stops at 8. The top left stays
  // where it is, and left means narrower.
  EXPECT_EQ(MarkupRectHandles::resized({0, 0, 20, 20}, MarkupDirection::left, 50, 8), (MarkupRect{0, 0, 8, 20}));
  EXPECT_EQ(MarkupRectHandles::resized({0, 0, 20, 20}, MarkupDirection::down, 5, 8), (MarkupRect{0, 0, 20, 25}));
  EXPECT_EQ(MarkupRectHandles::point(rect, MarkupHandle::right), (MarkupPoint{30, 20}));
  EXPECT_EQ(MarkupRectHandles::point(rect, MarkupHandle::head), std::nullopt);
}

TEST(MarkupGeometryTest, AnnotationFramesHandlesAndMoves) {
  const MarkupAnnotation arrow = markupArrow({5, 5}, {1, 9}, 40);
  // The frame spans the end points alone; the arrow's width of 40 adds nothing to it.
  EXPECT_EQ(arrow.frame(halfAdvance), (MarkupRect{1, 5, 4, 4}));
  EXPECT_EQ(markupText({3, 4}, "ab\nc", 10).frame(halfAdvance), (MarkupRect{3, 4, 10, 24}));
  EXPECT_EQ(markupStroke({}).frame(halfAdvance), (MarkupRect{}));
  EXPECT_EQ(markupStroke({{2, 8}, {6, 3}}).frame(halfAdvance), (MarkupRect{2, 3, 4, 5}));

  // Even a move by nothing tidies the coordinates, so moved annotations hold hundredths.
  const MarkupAnnotation moved = markupArrow({0.125, -0.125}, {1, 1}).moved(0, 0);
  EXPECT_EQ(std::get<MarkupArrow>(moved.shape.value).from, (MarkupPoint{0.13, -0.13}));
  EXPECT_EQ(arrow.moved(1, 1).id, arrow.id);

  EXPECT_EQ(arrow.handles(), (std::vector{MarkupHandle::tail, MarkupHandle::head}));
  EXPECT_EQ(markupBox({0, 0, 4, 4}).handles().size(), 8u);
  EXPECT_TRUE(markupText({0, 0}, "x").handles().empty());
  // An arrow has no `top` handle, so the drag returns it unchanged.
  EXPECT_EQ(arrow.dragging(MarkupHandle::top, {0, 0}), arrow);
  const MarkupAnnotation headDragged = arrow.dragging(MarkupHandle::head, {3.333, 4.446});
  EXPECT_EQ(std::get<MarkupArrow>(headDragged.shape.value).to, (MarkupPoint{3.33, 4.45}));
  // The drag is tidied afterwards: 40.004 would give a width of 10.004, which becomes 10.
  const MarkupAnnotation flipped = markupBox({10, 10, 20, 20}).dragging(MarkupHandle::topLeft, {40.004, 50});
  EXPECT_EQ(std::get<MarkupBox>(flipped.shape.value).rect, (MarkupRect{30, 30, 10, 20}));
}

TEST(MarkupGeometryTest, KeyboardResizeOfEachShape) {
  // Text has no size to change by keyboard, which is told apart from a resize that changes
  // nothing.
  EXPECT_EQ(markupText({0, 0}, "x").resized(MarkupDirection::right, 5), std::nullopt);
  // 10 - 20 stops at the minimum height of 1 for a box.
  const auto box = markupBox({0, 0, 10, 10}).resized(MarkupDirection::up, 20);
  EXPECT_EQ(std::get<MarkupBox>(box->shape.value).rect, (MarkupRect{0, 0, 10, 1}));
  // An arrow is resized by shifting its head, here from 10 to 7, while its start stays.
  const auto arrow = markupArrow({0, 0}, {10, 10}).resized(MarkupDirection::left, 3);
  EXPECT_EQ(std::get<MarkupArrow>(arrow->shape.value).to, (MarkupPoint{7, 10}));

  // A stroke is scaled to its new frame. This one has no width, so there is nothing to scale
  // sideways and its points must stay finite and unmoved. Downwards the height goes from 10 to 20
  // and the points are stretched by 2.
  const MarkupAnnotation upright = markupStroke({{0, 0}, {0, 10}});
  const auto wider = upright.resized(MarkupDirection::right, 5);
  EXPECT_EQ(std::get<MarkupHighlight>(wider->shape.value).points, (std::vector<MarkupPoint>{{0, 0}, {0, 10}}));
  const auto taller = upright.resized(MarkupDirection::down, 10);
  EXPECT_EQ(std::get<MarkupHighlight>(taller->shape.value).points, (std::vector<MarkupPoint>{{0, 0}, {0, 20}}));
  const MarkupAnnotation empty = markupStroke({});
  EXPECT_EQ(empty.resized(MarkupDirection::down, 10), empty);
}

TEST(MarkupGeometryTest, HitTests) {
  const MarkupAnnotation bigBox = markupBox({0, 0, 100, 100}, 4);
  const MarkupAnnotation smallBox = markupBox({0, 0, 10, 10}, 4);
  const MarkupAnnotation dot = markupStroke({{50, 50}}, 4);
  // Both ends coincide, so the distance to the line must also work for a length of zero; the arrow
  // is then hit like a dot.
  const MarkupAnnotation pointArrow = markupArrow({20, 20}, {20, 20}, 4);
  struct Case {
    const MarkupAnnotation* annotation;
    MarkupPoint point;
    bool hits;
  };
  // The reach is the slop of 6 plus half the width of 4, thus 8, and a point exactly at that
  // distance still hits.
  const Case cases[] = {
      {&bigBox, {50, 50}, false},  // the inside of a box is no hit
      {&bigBox, {50, 8}, true},    // within 8 of the top edge
      {&bigBox, {50, -8}, true},        {&bigBox, {50, -8.01}, false},
      {&smallBox, {5, 5}, true},                                 // too small for an inside: the whole grown box hits
      {&smallBox, {-8, -8}, true},      {&dot, {58, 50}, true},  // exactly slop + width / 2
      {&dot, {58.01, 50}, false},       {&pointArrow, {20, 28}, true},
      {&pointArrow, {20, 28.1}, false},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(each.annotation->isHit(each.point, 6, halfAdvance), each.hits) << each.point.x << ", " << each.point.y;
  }
  // Without points there is nothing to be near, however large the slop.
  EXPECT_FALSE(markupStroke({}).isHit({0, 0}, 100, halfAdvance));
  // The distance is taken to the segment between the points, not to the points: 50, 7 is 50 away
  // from either end but 7 from the line, exactly 6 + 2 / 2.
  EXPECT_TRUE(markupStroke({{0, 0}, {100, 0}}, 2).isHit({50, 7}, 6, halfAdvance));
  // A mosaic is hit anywhere inside, in contrast to a big box.
  EXPECT_TRUE(markupMosaic({0, 0, 10, 10}).isHit({5, 5}, 0, halfAdvance));
  // "ab" at size 10 is 10 wide, so a slop of 6 reaches to 16 and no further.
  EXPECT_TRUE(markupText({0, 0}, "ab", 10).isHit({16, 0}, 6, halfAdvance));
  EXPECT_FALSE(markupText({0, 0}, "ab", 10).isHit({16.5, 0}, 6, halfAdvance));
}

}  // namespace
}  // namespace quorvel
