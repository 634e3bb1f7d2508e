/*
 * Tracks one pointer gesture and the draft it draws, and works out what a press or drag means
 * without changing the document. For a drawing, follow() tells how far the drag has got and draw()
 * rebuilds the draft from the press point to the pointer. For a move or resize, dragged() returns
 * a changed copy of the annotation as it was at the press. endTextClick() and endEmptyDrawing()
 * recognise gestures that stayed clicks and reset the gesture themselves, while takeDraft() gives
 * up only the draft and leaves the gesture in place.
 */
#include "Markup/Editor/MarkupPointerGesture.h"

#include <vector>

#include "Markup/Editor/MarkupHandlePlace.h"
#include "Markup/Editor/MarkupObservedField.h"

namespace quorvel {
namespace {

// Distances a person perceives, in screen points.
constexpr double markupEngagePoints = 3;
// Wider than the slop around an annotation's body, so a handle can be caught from a little farther
// away.
constexpr double markupHandleReachPoints = 8;
constexpr double markupBodySlopPoints = 6;
constexpr double markupHighlighterSpacingPoints = 1;

// With 2 picture pixels per point, 3 points become 6 pixels; with a zoom of 0 or less they stay 3.
double markupScreenDistance(double points, double pixelsPerPoint) {
  return pixelsPerPoint > 0 ? points * pixelsPerPoint : points;
}

// The limits are in picture pixels and do not follow the zoom. A box of 2 by 2 is kept, one of 40
// by 1 is not, and a highlighter stroke that never gained a point after its start is dropped.
bool isSubstantialMarkupDraft(const MarkupAnnotation& draft) {
  if (const auto* arrow = std::get_if<MarkupArrow>(&draft.shape.value)) return arrow->from.distance(arrow->to) >= 2;
  if (const auto* box = std::get_if<MarkupBox>(&draft.shape.value)) {
    return box->rect.width >= 2 && box->rect.height >= 2;
  }
  if (const auto* area = std::get_if<MarkupPixelate>(&draft.shape.value)) {
    return area->rect.width >= 2 && area->rect.height >= 2;
  }
  if (const auto* stroke = std::get_if<MarkupHighlight>(&draft.shape.value)) return stroke->points.size() >= 2;
  if (const auto* text = std::get_if<MarkupText>(&draft.shape.value)) return !text->text.empty();
  return false;
}

}  // namespace

double MarkupPointerGesture::engageDistance(double pixelsPerPoint) {
  return markupScreenDistance(markupEngagePoints, pixelsPerPoint);
}

double MarkupPointerGesture::handleReach(double pixelsPerPoint) {
  return markupScreenDistance(markupHandleReachPoints, pixelsPerPoint);
}

const MarkupAnnotation* MarkupPointerGesture::topmostAt(std::span<const MarkupAnnotation* const> candidates,
                                                        const MarkupPoint& point, double pixelsPerPoint,
                                                        const MarkupTextMeasuring& measurer) {
  const double slop = markupScreenDistance(markupBodySlopPoints, pixelsPerPoint);
  // Candidates come bottom first, so walking backwards meets the topmost one first.
  for (auto each = candidates.rbegin(); each != candidates.rend(); ++each) {
    if ((*each)->isHit(point, slop, measurer)) return *each;
  }
  // A separate pass, so that a direct hit on any annotation, even one lying under a box, wins over
  // merely being inside that box.
  for (auto each = candidates.rbegin(); each != candidates.rend(); ++each) {
    const auto* box = std::get_if<MarkupBox>(&(*each)->shape.value);
    if (box != nullptr && box->rect.contains(point)) return *each;
  }
  return nullptr;
}

bool MarkupPointerGesture::touches(const MarkupAnnotation& annotation, const MarkupPoint& point, double pixelsPerPoint,
                                   const MarkupTextMeasuring& measurer) {
  return annotation.isHit(point, markupScreenDistance(markupBodySlopPoints, pixelsPerPoint), measurer);
}

std::optional<MarkupHandle> MarkupPointerGesture::grabbedHandle(const MarkupAnnotation& annotation,
                                                                const MarkupPoint& point, double pixelsPerPoint) {
  std::vector<MarkupHandlePlace> places;
  for (const MarkupHandle each : annotation.handles()) {
    // A handle for which the annotation gives no point is left out and cannot be grabbed.
    if (const auto at = annotation.point(each)) places.push_back({each, *at});
  }
  return nearestMarkupHandle(point, places, handleReach(pixelsPerPoint));
}

// The pointer leads into the gesture passed in, so it is valid only until that gesture is
// reassigned or destroyed.
MarkupDocument* MarkupPointerGesture::documentBefore(Gesture& gesture) {
  if (auto* moving = std::get_if<MarkupEditorGesture::Moving>(&gesture)) return &moving->before;
  if (auto* resizing = std::get_if<MarkupEditorGesture::Resizing>(&gesture)) return &resizing->before;
  return nullptr;
}

MarkupPointerGesture::DrawingStep MarkupPointerGesture::follow(const MarkupPoint& current, double pixelsPerPoint) {
  auto* drawing = std::get_if<MarkupEditorGesture::Drawing>(&gesture_);
  if (drawing == nullptr) return DrawingStep::none;
  // Once engaged, a drag stays engaged, even when the pointer returns close to the press.
  if (drawing->engaged) return DrawingStep::drawing;
  if (drawing->start.distance(current) < engageDistance(pixelsPerPoint)) return DrawingStep::waiting;
  // Set here so that `engaging` is reported once per gesture; later calls answer `drawing`.
  drawing->engaged = true;
  return DrawingStep::engaging;
}

void MarkupPointerGesture::draw(MarkupTool tool, const MarkupPoint& current, const MarkupStyleSet& styles,
                                double pixelsPerPoint) {
  const auto* drawing = std::get_if<MarkupEditorGesture::Drawing>(&gesture_);
  if (drawing == nullptr) return;
  assignObserved(observers_, draft_, updatedDraft(tool, drawing->start, current, styles, pixelsPerPoint));
}

std::optional<MarkupAnnotation> MarkupPointerGesture::dragged(const MarkupPoint& point, const MarkupRect& visible,
                                                              double pixelsPerPoint,
                                                              const MarkupTextMeasuring& measurer) {
  if (auto* moving = std::get_if<MarkupEditorGesture::Moving>(&gesture_)) {
    if (!moving->engaged) {
      if (moving->from.distance(point) < engageDistance(pixelsPerPoint)) return std::nullopt;
      moving->engaged = true;
    }
    // Measured from the annotation as it was at the press, not from the last drag, so repeated
    // events do not add up. The shift is taken from the frame after it was fitted into `visible`:
    // a frame at x 20, pressed at 100 and dragged to 130, aims for 50 and moves by 30, or by less
    // if the edge stops it.
    const MarkupRect frame = moving->original.frame(measurer);
    const MarkupRect target = frame.offset(point.x - moving->from.x, point.y - moving->from.y).moved(visible);
    return moving->original.moved(target.x - frame.x, target.y - frame.y);
  }
  if (auto* resizing = std::get_if<MarkupEditorGesture::Resizing>(&gesture_)) {
    if (!resizing->engaged) {
      if (resizing->from.distance(point) < engageDistance(pixelsPerPoint)) return std::nullopt;
      resizing->engaged = true;
    }
    const std::optional<MarkupPoint> grip = resizing->original.point(resizing->handle);
    if (!grip) return std::nullopt;
    // The handle moves by the pointer's travel instead of jumping to the pointer. A handle at x
    // 200 pressed at 203 and dragged to 213 goes to 210, before clamping.
    const MarkupPoint target = grip->offset(point.x - resizing->from.x, point.y - resizing->from.y).clamped(visible);
    return resizing->original.dragging(resizing->handle, target);
  }
  return std::nullopt;
}

std::optional<Uuid> MarkupPointerGesture::endTextClick() {
  const auto* moving = std::get_if<MarkupEditorGesture::Moving>(&gesture_);
  if (moving == nullptr || moving->engaged || !moving->edits) return std::nullopt;
  // Copied before the reset below, which destroys the gesture that `moving` points into.
  const Uuid id = moving->original.id;
  gesture_ = MarkupEditorGesture::None{};
  return id;
}

bool MarkupPointerGesture::endEmptyDrawing() {
  const auto* drawing = std::get_if<MarkupEditorGesture::Drawing>(&gesture_);
  // An engaged drawing with a draft is left untouched, so the caller can still collect it with
  // takeDraft(). One that engaged but has no draft ends here like a click.
  if (drawing == nullptr || (drawing->engaged && draft_)) return false;
  dropDraft();
  gesture_ = MarkupEditorGesture::None{};
  return true;
}

std::optional<MarkupAnnotation> MarkupPointerGesture::takeDraft() {
  if (!draft_) return std::nullopt;
  MarkupAnnotation drafted = std::move(*draft_);
  // Moving out of the value leaves the optional engaged, so it has to be reset explicitly.
  // Observers are told even when the draft then proves too small, since it has vanished either
  // way.
  draft_.reset();
  observers_.notify();
  if (!isSubstantialMarkupDraft(drafted)) return std::nullopt;
  return drafted;
}

void MarkupPointerGesture::dropDraft() { assignObserved(observers_, draft_, std::optional<MarkupAnnotation>()); }

std::optional<MarkupAnnotation> MarkupPointerGesture::updatedDraft(MarkupTool tool, const MarkupPoint& start,
                                                                   const MarkupPoint& current,
                                                                   const MarkupStyleSet& styles,
                                                                   double pixelsPerPoint) const {
  // The id is made once and reused at each rebuild, so the draft remains the same annotation
  // throughout the drag.
  const Uuid id = draft_ ? draft_->id : Uuid::random();
  const MarkupRect spanned = MarkupRect::spanning(start, current);
  const MarkupStyle& style = styles.style();
  switch (tool) {
    case MarkupTool::arrow:
      return MarkupAnnotation{id, styles.shaped({MarkupArrow{start.tidy(), current.tidy(), style.color, 0}})};
    case MarkupTool::box:
      return MarkupAnnotation{id, styles.shaped({MarkupBox{spanned.tidy(), style.color, 0}})};
    case MarkupTool::pixelate:
      return MarkupAnnotation{id, {styles.pixelate(spanned)}};
    case MarkupTool::highlighter: {
      // The stroke grows from the previous draft's points, unlike the other shapes, which need
      // only the two ends. Without an earlier highlighter draft it begins at the press point.
      const auto* previous = draft_ ? std::get_if<MarkupHighlight>(&draft_->shape.value) : nullptr;
      std::vector<MarkupPoint> points = previous != nullptr ? previous->points : std::vector{start.tidy()};
      const MarkupPoint next = current.tidy();
      // Distance is measured from the last kept point, so slow movement still adds up. At 2 pixels
      // per point, a pointer 1 pixel away adds nothing and one 2 pixels away adds a point.
      if (points.back().distance(next) >= markupScreenDistance(markupHighlighterSpacingPoints, pixelsPerPoint)) {
        points.push_back(next);
      }
      return MarkupAnnotation{id, styles.shaped({MarkupHighlight{std::move(points), style.highlighterColor, 0}})};
    }
    // These tools have no draft, so draw() clears one that is left over.
    case MarkupTool::select:
    case MarkupTool::crop:
    case MarkupTool::text:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace quorvel
