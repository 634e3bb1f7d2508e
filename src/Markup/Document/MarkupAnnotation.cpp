/*
 * Answers geometry questions about one annotation and makes changed copies of it, leaving the
 * original as it was. Which rule applies follows from the alternative held in `shape`: arrows work
 * by their two ends, boxes and pixelate areas by their rectangle, highlighter strokes by their
 * list of points, and texts by an origin plus a size that has to be measured. Rectangle handle
 * arithmetic is left to MarkupRectHandles, and changed positions go through tidy() before they are
 * stored.
 */
#include "Markup/Document/MarkupAnnotation.h"

#include <algorithm>
#include <iterator>

#include "Markup/Document/MarkupShapeVisitor.h"
#include "Markup/Document/MarkupTextMeasuring.h"
#include "Markup/Geometry/MarkupRectHandles.h"

namespace quorvel {
namespace {

// Projects the point onto the line and clamps the result to the segment, so that beyond an end the
// distance is to that end. From (0, 0) to (10, 0), the point (13, 4) projects to 1.3, clamped to
// 1, and lies 5 away.
double markupSegmentDistance(const MarkupPoint& point, const MarkupPoint& from, const MarkupPoint& to) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double lengthSquared = dx * dx + dy * dy;
  // A segment whose ends coincide would divide by zero; it is treated as a single point.
  if (lengthSquared > 0) {
    const double along = std::clamp(((point.x - from.x) * dx + (point.y - from.y) * dy) / lengthSquared, 0.0, 1.0);
    return point.distance({from.x + along * dx, from.y + along * dy});
  }
  return point.distance(from);
}

// Tests the band between a grown and a shrunken rectangle. The stroke lies half on each side of
// the edge, so a width of 4 with a slop of 3 gives a tolerance of 5 both outward and inward.
bool isMarkupBoxOutlineHit(const MarkupBox& box, const MarkupPoint& point, double slop) {
  const double tolerance = slop + box.width / 2;
  const MarkupRect outer = box.rect.expanded(tolerance);
  const MarkupRect inner = box.rect.expanded(-tolerance);
  if (!outer.contains(point)) return false;
  // In a box too small to have an inside beyond the band, a point within the outer rectangle is a
  // hit.
  if (inner.width <= 0 || inner.height <= 0) return true;
  const bool strictlyInside =
      inner.x < point.x && point.x < inner.maxX() && inner.y < point.y && point.y < inner.maxY();
  return !strictlyInside;
}

bool isMarkupStrokeHit(const MarkupHighlight& stroke, const MarkupPoint& point, double slop) {
  const double tolerance = slop + stroke.width / 2;
  if (stroke.points.empty()) return false;
  // One point forms no segment, so the loop below would not run and a dot could not be hit.
  if (stroke.points.size() == 1) return point.distance(stroke.points.front()) <= tolerance;
  for (std::size_t index = 1; index < stroke.points.size(); ++index) {
    if (markupSegmentDistance(point, stroke.points[index - 1], stroke.points[index]) <= tolerance) return true;
  }
  return false;
}

}  // namespace

// A text stores no extent, so its size is measured anew at each call. A stroke without points has
// no bounds and yields a default rectangle.
MarkupRect MarkupAnnotation::frame(const MarkupTextMeasuring& measurer) const {
  return std::visit(
      MarkupShapeVisitor{
          [](const MarkupArrow& arrow) { return MarkupRect::spanning(arrow.from, arrow.to); },
          [](const MarkupBox& box) { return box.rect; },
          [](const MarkupPixelate& pixelate) { return pixelate.rect; },
          [&measurer](const MarkupText& text) {
            const MarkupSize size = measurer.size(text.text, text.size);
            return MarkupRect{text.origin.x, text.origin.y, size.width, size.height};
          },
          [](const MarkupHighlight& stroke) { return MarkupRect::bounding(stroke.points).value_or(MarkupRect{}); },
      },
      shape.value);
}

// Changes a copy, visited as non-const so that the lambdas can write to it. Points of a stroke are
// rounded one by one, after the shift.
MarkupAnnotation MarkupAnnotation::moved(double dx, double dy) const {
  MarkupAnnotation result = *this;
  std::visit(MarkupShapeVisitor{
                 [&](MarkupArrow& arrow) {
                   arrow.from = arrow.from.offset(dx, dy).tidy();
                   arrow.to = arrow.to.offset(dx, dy).tidy();
                 },
                 [&](MarkupBox& box) { box.rect = box.rect.offset(dx, dy).tidy(); },
                 [&](MarkupPixelate& pixelate) { pixelate.rect = pixelate.rect.offset(dx, dy).tidy(); },
                 [&](MarkupText& text) { text.origin = text.origin.offset(dx, dy).tidy(); },
                 [&](MarkupHighlight& stroke) {
                   for (MarkupPoint& point : stroke.points) point = point.offset(dx, dy).tidy();
                 },
             },
             result.shape.value);
  return result;
}

std::vector<MarkupHandle> MarkupAnnotation::handles() const {
  switch (shape.kind()) {
    case MarkupShapeKind::arrow:
      return {MarkupHandle::tail, MarkupHandle::head};
    case MarkupShapeKind::box:
    case MarkupShapeKind::pixelate:
      return {std::begin(rectangleMarkupHandles), std::end(rectangleMarkupHandles)};
    case MarkupShapeKind::text:
    case MarkupShapeKind::highlighter:
      return {};
  }
  // Reached only if the kind is none of the enumerators above.
  return {};
}

// Gives nothing where the shape has no such handle: for an arrow, any handle but tail and head;
// for texts and strokes, any handle at all.
std::optional<MarkupPoint> MarkupAnnotation::point(MarkupHandle handle) const {
  if (const auto* arrow = std::get_if<MarkupArrow>(&shape.value)) {
    if (handle == MarkupHandle::tail) return arrow->from;
    if (handle == MarkupHandle::head) return arrow->to;
    return std::nullopt;
  }
  if (const auto* box = std::get_if<MarkupBox>(&shape.value)) return MarkupRectHandles::point(box->rect, handle);
  if (const auto* pixelate = std::get_if<MarkupPixelate>(&shape.value)) {
    return MarkupRectHandles::point(pixelate->rect, handle);
  }
  return std::nullopt;
}

// Texts and strokes match no branch and come back as an unchanged copy. An arrow ignores the
// rectangle handles in the same way, as neither test applies.
MarkupAnnotation MarkupAnnotation::dragging(MarkupHandle handle, const MarkupPoint& to) const {
  MarkupAnnotation result = *this;
  if (auto* arrow = std::get_if<MarkupArrow>(&result.shape.value)) {
    if (handle == MarkupHandle::tail) arrow->from = to.tidy();
    if (handle == MarkupHandle::head) arrow->to = to.tidy();
  } else if (auto* box = std::get_if<MarkupBox>(&result.shape.value)) {
    box->rect = MarkupRectHandles::dragging(box->rect, handle, to).tidy();
  } else if (auto* pixelate = std::get_if<MarkupPixelate>(&result.shape.value)) {
    pixelate->rect = MarkupRectHandles::dragging(pixelate->rect, handle, to).tidy();
  }
  return result;
}

// The direction becomes a step (dx, dy) that is multiplied by the amount. An arrow moves only its
// head, keeping the tail in place; rectangles go through MarkupRectHandles with 1.0 as the last
// argument; a stroke is scaled.
std::optional<MarkupAnnotation> MarkupAnnotation::resized(MarkupDirection direction, double amount) const {
  const auto [dx, dy] = unit(direction);
  MarkupAnnotation result = *this;
  const auto resizedRect = [&](const MarkupRect& rect) {
    return MarkupRectHandles::resized(rect, direction, amount, 1.0).tidy();
  };
  if (auto* arrow = std::get_if<MarkupArrow>(&result.shape.value)) {
    arrow->to = arrow->to.offset(amount * dx, amount * dy).tidy();
  } else if (auto* box = std::get_if<MarkupBox>(&result.shape.value)) {
    box->rect = resizedRect(box->rect);
  } else if (auto* pixelate = std::get_if<MarkupPixelate>(&result.shape.value)) {
    pixelate->rect = resizedRect(pixelate->rect);
  } else if (auto* stroke = std::get_if<MarkupHighlight>(&result.shape.value)) {
    const std::optional<MarkupRect> bounds = MarkupRect::bounding(stroke->points);
    // A stroke without points has nothing to scale and is returned unchanged, not as nullopt,
    // which is kept for texts.
    if (!bounds) return result;
    // Scales the points about the top-left corner of their bounds, which therefore stays put. With
    // x from 10 to 30, an amount of 5 and dx of 1, the width goes from 20 to 25, the scale is 1.25
    // and a point at x 20 moves to 22.5. The lower limit of 1 keeps a shrinking stroke from
    // collapsing or turning over.
    const double newWidth = std::max(1.0, bounds->width + amount * dx);
    const double newHeight = std::max(1.0, bounds->height + amount * dy);
    // A perfectly horizontal or vertical stroke has no extent on one axis; the scale of 1 avoids a
    // division by zero and leaves it flat there.
    const double scaleX = bounds->width > 0 ? newWidth / bounds->width : 1;
    const double scaleY = bounds->height > 0 ? newHeight / bounds->height : 1;
    for (MarkupPoint& point : stroke->points) {
      point =
          MarkupPoint{bounds->x + scaleX * (point.x - bounds->x), bounds->y + scaleY * (point.y - bounds->y)}.tidy();
    }
  } else {
    return std::nullopt;
  }
  return result;
}

// Arrows and strokes are tested by distance to their line, with half the stroke width added to the
// slop; texts and pixelate areas count as filled rectangles. Only texts make use of the measurer.
bool MarkupAnnotation::isHit(const MarkupPoint& point, double slop, const MarkupTextMeasuring& measurer) const {
  return std::visit(MarkupShapeVisitor{
                        [&](const MarkupArrow& arrow) {
                          return markupSegmentDistance(point, arrow.from, arrow.to) <= slop + arrow.width / 2;
                        },
                        [&](const MarkupBox& box) { return isMarkupBoxOutlineHit(box, point, slop); },
                        [&](const MarkupText&) { return frame(measurer).expanded(slop).contains(point); },
                        [&](const MarkupPixelate& pixelate) { return pixelate.rect.expanded(slop).contains(point); },
                        [&](const MarkupHighlight& stroke) { return isMarkupStrokeHit(stroke, point, slop); },
                    },
                    shape.value);
}

}  // namespace quorvel
