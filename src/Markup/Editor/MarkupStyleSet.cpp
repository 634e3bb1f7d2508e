/*
 * Keeps the style that new annotations are drawn in and converts between it and picture pixels.
 * Style sizes are in points: shaping a new annotation multiplies them by the picture's scale, and
 * adopting an existing one divides by the same scale before snapping to a preset. Changes to the
 * style are made on a copy and go through set, which hands the result to assignObserved with the
 * observers. The questions about what a control may offer depend on the kind of annotation alone.
 */
#include "Markup/Editor/MarkupStyleSet.h"

#include <algorithm>
#include <cmath>

#include "Markup/Document/MarkupShapeVisitor.h"
#include "Markup/Editor/MarkupObservedField.h"
#include "Markup/Geometry/MarkupRounding.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {
namespace {

// The middle value wins over the first only when strictly nearer, the last over that winner likewise,
// so ties go to the lighter or smaller value.
template <class Value, class Points>
Value nearestMarkupPreset(double value, Value first, Value middle, Value last, Points points) {
  // With line widths of 2, 4 and 8 points, a value of 3 is 1 away from both 2 and 4 and stays
  // light, and 6 is 2 away from both 4 and 8 and stays regular. The points must rise from first to
  // last for ties to go to the smaller value.
  Value winner = first;
  if (std::abs(points(middle) - value) < std::abs(points(winner) - value)) winner = middle;
  if (std::abs(points(last) - value) < std::abs(points(winner) - value)) winner = last;
  return winner;
}

// The function passed must be the one that sized this kind of shape: 16 points is regular by
// highlighterPoints but heavy by linePoints.
MarkupWeight nearestMarkupWeight(double value, double (*points)(MarkupWeight)) {
  return nearestMarkupPreset(value, MarkupWeight::light, MarkupWeight::regular, MarkupWeight::heavy, points);
}

}  // namespace

// The comparison is false for NaN as well, so that also becomes 1. The scale is a divisor in adopt
// and must not be zero.
MarkupStyleSet::MarkupStyleSet(double pictureScale, const Observers& observers)
    : scale_(pictureScale > 0 ? pictureScale : 1), observers_(observers) {}

// The empty list for no kind and for pixelated areas is also what makes setColor refuse any colour
// for them.
std::vector<MarkupColor> MarkupStyleSet::colorChoices(std::optional<MarkupShapeKind> kind) {
  if (!kind || *kind == MarkupShapeKind::pixelate) return {};
  if (*kind == MarkupShapeKind::highlighter) return {highlighterMarkupColors.begin(), highlighterMarkupColors.end()};
  return {allMarkupColors.begin(), allMarkupColors.end()};
}

std::optional<MarkupColor> MarkupStyleSet::currentColor(std::optional<MarkupShapeKind> kind) const {
  if (!kind || *kind == MarkupShapeKind::pixelate) return std::nullopt;
  return *kind == MarkupShapeKind::highlighter ? style_.highlighterColor : style_.color;
}

// Pixelated areas count here although they have no colour, because the weight decides the size of
// their blocks.
bool MarkupStyleSet::choosesWeight(std::optional<MarkupShapeKind> kind) {
  return kind && *kind != MarkupShapeKind::text;
}

bool MarkupStyleSet::choosesTextSize(std::optional<MarkupShapeKind> kind) { return kind == MarkupShapeKind::text; }

// The result tells whether the kind offers the colour, not whether the style changed: choosing the
// current colour again gives true.
bool MarkupStyleSet::setColor(std::optional<MarkupShapeKind> kind, MarkupColor color) {
  const std::vector<MarkupColor> offered = colorChoices(kind);
  if (std::ranges::find(offered, color) == offered.end()) return false;
  MarkupStyle changed = style_;
  (kind == MarkupShapeKind::highlighter ? changed.highlighterColor : changed.color) = color;
  set(changed);
  return true;
}

void MarkupStyleSet::setWeight(MarkupWeight weight) {
  MarkupStyle changed = style_;
  changed.weight = weight;
  set(changed);
}

void MarkupStyleSet::setTextSize(MarkupTextSize size) {
  MarkupStyle changed = style_;
  changed.textSize = size;
  set(changed);
}

void MarkupStyleSet::set(const MarkupStyle& style) { assignObserved(observers_, style_, style); }

MarkupStyle MarkupStyleSet::stepped(MarkupShapeKind kind, bool heavier) const {
  MarkupStyle changed = style_;
  if (kind == MarkupShapeKind::text) {
    // The qualified name is needed because the member function stepped hides the free functions of
    // that name.
    changed.textSize = quorvel::stepped(style_.textSize, heavier);
  } else {
    changed.weight = quorvel::stepped(style_.weight, heavier);
  }
  return changed;
}

// Works on its own copy and leaves the position of arrows, boxes, texts and strokes alone. At a
// scale of 2, a regular arrow becomes 4 * 2 = 8 pixels wide and a medium text 20 * 2 = 40 pixels
// high in font size.
MarkupShape MarkupStyleSet::shaped(MarkupShape shape) const {
  std::visit(MarkupShapeVisitor{
                 [&](MarkupArrow& arrow) {
                   arrow.color = style_.color;
                   arrow.width = linePoints(style_.weight) * scale_;
                 },
                 [&](MarkupBox& box) {
                   box.color = style_.color;
                   box.width = linePoints(style_.weight) * scale_;
                 },
                 [&](MarkupText& text) {
                   text.color = style_.color;
                   text.size = points(style_.textSize) * scale_;
                 },
                 [&](MarkupHighlight& stroke) {
                   stroke.color = style_.highlighterColor;
                   stroke.width = highlighterPoints(style_.weight) * scale_;
                 },
                 [&](MarkupPixelate& area) { area = pixelate(area.rect); },
             },
             shape.value);
  return shape;
}

// Starts from the current style, so what the annotation does not have stays as it was: a text
// leaves the weight alone, an arrow the text size.
void MarkupStyleSet::adopt(const MarkupAnnotation& annotation) {
  MarkupStyle adopted = style_;
  std::visit(MarkupShapeVisitor{
                 [&](const MarkupArrow& arrow) {
                   adopted.color = arrow.color;
                   // A 12 pixel arrow at a scale of 2 is 6 points wide, which ties between 4 and 8
                   // and gives regular.
                   adopted.weight = nearestMarkupWeight(arrow.width / scale_, linePoints);
                 },
                 [&](const MarkupBox& box) {
                   adopted.color = box.color;
                   adopted.weight = nearestMarkupWeight(box.width / scale_, linePoints);
                 },
                 [&](const MarkupText& text) {
                   adopted.color = text.color;
                   adopted.textSize = nearestMarkupPreset(text.size / scale_, MarkupTextSize::small,
                                                          MarkupTextSize::medium, MarkupTextSize::large, points);
                 },
                 [&](const MarkupHighlight& stroke) {
                   // A stroke may have a colour that is not among the highlighter choices; the
                   // previous highlighter colour then stays, while the weight is still adopted.
                   if (std::ranges::find(highlighterMarkupColors, stroke.color) != highlighterMarkupColors.end()) {
                     adopted.highlighterColor = stroke.color;
                   }
                   adopted.weight = nearestMarkupWeight(stroke.width / scale_, highlighterPoints);
                 },
                 [&](const MarkupPixelate& area) {
                   adopted.weight = nearestMarkupWeight(double(area.block) / scale_, mosaicPoints);
                 },
             },
             annotation.shape.value);
  set(adopted);
}

// The block is a whole number of pixels and at least 2. A regular weight at a scale of 1.3 gives
// 15.6, rounded to 16; a light one at 0.1 gives 0.8, rounded to 1 and raised to 2.
MarkupPixelate MarkupStyleSet::pixelate(const MarkupRect& rect) const {
  // Limited as a double first: a huge picture scale must not overflow the conversion.
  const double block = std::clamp(std::round(mosaicPoints(style_.weight) * scale_), 2.0, 1e15);
  return {rect.tidy(), MarkupRounding::toInt64(block)};
}

MarkupAnnotation MarkupStyleSet::newAnnotation(MarkupShape shape) const {
  return {Uuid::random(), shaped(std::move(shape))};
}

}  // namespace quorvel
