#include "Markup/Editor/MarkupEditorModel.h"

#include <algorithm>
#include <cmath>

#include "Markup/Geometry/MarkupRectHandles.h"

namespace quorvel {
namespace {

// Distances a person perceives, in screen points.
constexpr double markupEngagePoints = 3;
constexpr double markupHandleReachPoints = 8;
constexpr double markupBodySlopPoints = 6;
constexpr double markupHighlighterSpacingPoints = 1;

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

const MarkupAnnotation* MarkupEditorModel::annotation(const MarkupPoint& point) const {
  const std::vector<const MarkupAnnotation*> candidates = visibleAnnotations();
  const double slop = screenDistance(markupBodySlopPoints);
  for (auto each = candidates.rbegin(); each != candidates.rend(); ++each) {
    if ((*each)->isHit(point, slop, *measurer_)) return *each;
  }
  for (auto each = candidates.rbegin(); each != candidates.rend(); ++each) {
    const auto* box = std::get_if<MarkupBox>(&(*each)->shape.value);
    if (box != nullptr && box->rect.contains(point)) return *each;
  }
  return nullptr;
}

std::optional<MarkupHandle> MarkupEditorModel::handle(const MarkupPoint& point,
                                                      std::span<const MarkupHandlePlace> places) const {
  const double reach = screenDistance(markupHandleReachPoints);
  std::optional<MarkupHandle> nearest;
  double nearestDistance = 0;
  for (const MarkupHandlePlace& place : places) {
    const double distance = point.distance(place.point);
    if (distance <= reach && (!nearest || distance < nearestDistance)) {
      nearest = place.handle;
      nearestDistance = distance;
    }
  }
  return nearest;
}

std::optional<MarkupHandle> MarkupEditorModel::handle(const MarkupAnnotation& annotation,
                                                      const MarkupPoint& point) const {
  std::vector<MarkupHandlePlace> places;
  for (const MarkupHandle each : annotation.handles()) {
    if (const auto at = annotation.point(each)) places.push_back({each, *at});
  }
  return handle(point, places);
}

void MarkupEditorModel::pointerDown(const MarkupPoint& point, int clickCount) {
  if (!std::holds_alternative<MarkupEditorGesture::None>(gesture_)) return;
  lastMerge_.reset();
  if (textEdit_) {
    commitText();
    return;
  }
  if (tool_ == MarkupTool::crop) {
    beginCropGesture(point);
    return;
  }
  const MarkupAnnotation* selected = selectedAnnotation();
  if (selected != nullptr) {
    if (const auto grabbed = handle(*selected, point)) {
      gesture_ = MarkupEditorGesture::Resizing{*selected, *grabbed, point, document_, false};
      return;
    }
  }
  const MarkupAnnotation* hit = annotation(point);
  const MarkupAnnotation* selectedHit =
      selected != nullptr && selected->isHit(point, screenDistance(markupBodySlopPoints), *measurer_) ? selected
                                                                                                      : nullptr;
  switch (tool_) {
    case MarkupTool::arrow:
    case MarkupTool::box:
    case MarkupTool::highlighter:
    case MarkupTool::pixelate:
      if (selectedHit != nullptr) {
        gesture_ = MarkupEditorGesture::Moving{*selectedHit, point, document_, false, false};
      } else {
        gesture_ = MarkupEditorGesture::Drawing{point.clamped(visibleRect()), false};
      }
      return;
    case MarkupTool::text:
      if (hit != nullptr && hit->shape.kind() == MarkupShapeKind::text) {
        const MarkupAnnotation original = *hit;
        select(original.id);
        gesture_ = MarkupEditorGesture::Moving{original, point, document_, false, true};
      } else if (selectedHit != nullptr) {
        gesture_ = MarkupEditorGesture::Moving{*selectedHit, point, document_, false, false};
      } else {
        beginNewText(point.clamped(visibleRect()));
      }
      return;
    case MarkupTool::select:
      if (hit == nullptr) {
        select(std::nullopt);
        return;
      }
      {
        const MarkupAnnotation original = *hit;
        select(original.id);
        if (clickCount >= 2 && original.shape.kind() == MarkupShapeKind::text) {
          beginTextEdit(original.id);
          return;
        }
        gesture_ = MarkupEditorGesture::Moving{original, point, document_, false, false};
      }
      return;
    case MarkupTool::crop:
      return;
  }
}

void MarkupEditorModel::pointerDragged(const MarkupPoint& point) {
  if (auto* drawing = std::get_if<MarkupEditorGesture::Drawing>(&gesture_)) {
    const MarkupPoint current = point.clamped(visibleRect());
    if (!drawing->engaged) {
      if (drawing->start.distance(current) < screenDistance(markupEngagePoints)) return;
      select(std::nullopt);
      drawing->engaged = true;
    }
    assign(draft_, updatedDraft(draft_, drawing->start, current));
  } else if (auto* moving = std::get_if<MarkupEditorGesture::Moving>(&gesture_)) {
    dragMoving(*moving, point);
  } else if (auto* resizing = std::get_if<MarkupEditorGesture::Resizing>(&gesture_)) {
    dragResizing(*resizing, point);
  } else if (!std::holds_alternative<MarkupEditorGesture::None>(gesture_)) {
    dragCrop(point);
  }
}

void MarkupEditorModel::dragMoving(MarkupEditorGesture::Moving& moving, const MarkupPoint& point) {
  if (!moving.engaged) {
    if (moving.from.distance(point) < screenDistance(markupEngagePoints)) return;
    moving.engaged = true;
  }
  const MarkupRect frame = moving.original.frame(*measurer_);
  const MarkupRect target = frame.offset(point.x - moving.from.x, point.y - moving.from.y).moved(visibleRect());
  replace(moving.original.moved(target.x - frame.x, target.y - frame.y));
}

void MarkupEditorModel::dragResizing(MarkupEditorGesture::Resizing& resizing, const MarkupPoint& point) {
  if (!resizing.engaged) {
    if (resizing.from.distance(point) < screenDistance(markupEngagePoints)) return;
    resizing.engaged = true;
  }
  const std::optional<MarkupPoint> grip = resizing.original.point(resizing.handle);
  if (!grip) return;
  const MarkupPoint target = grip->offset(point.x - resizing.from.x, point.y - resizing.from.y).clamped(visibleRect());
  replace(resizing.original.dragging(resizing.handle, target));
}

std::optional<MarkupAnnotation> MarkupEditorModel::updatedDraft(const std::optional<MarkupAnnotation>& draft,
                                                                const MarkupPoint& start,
                                                                const MarkupPoint& current) const {
  const Uuid id = draft ? draft->id : Uuid::random();
  const MarkupRect spanned = MarkupRect::spanning(start, current);
  switch (tool_) {
    case MarkupTool::arrow:
      return MarkupAnnotation{id, shapeFromStyle({MarkupArrow{start.tidy(), current.tidy(), style_.color, 0}})};
    case MarkupTool::box:
      return MarkupAnnotation{id, shapeFromStyle({MarkupBox{spanned.tidy(), style_.color, 0}})};
    case MarkupTool::pixelate:
      return MarkupAnnotation{id, {pixelate(spanned)}};
    case MarkupTool::highlighter: {
      const auto* previous = draft ? std::get_if<MarkupHighlight>(&draft->shape.value) : nullptr;
      std::vector<MarkupPoint> points = previous != nullptr ? previous->points : std::vector{start.tidy()};
      const MarkupPoint next = current.tidy();
      if (points.back().distance(next) >= screenDistance(markupHighlighterSpacingPoints)) points.push_back(next);
      return MarkupAnnotation{id, shapeFromStyle({MarkupHighlight{std::move(points), style_.highlighterColor, 0}})};
    }
    case MarkupTool::select:
    case MarkupTool::crop:
    case MarkupTool::text:
      return std::nullopt;
  }
  return std::nullopt;
}

void MarkupEditorModel::pointerUp(const MarkupPoint& point) {
  pointerDragged(point);
  if (auto* moving = std::get_if<MarkupEditorGesture::Moving>(&gesture_);
      moving != nullptr && !moving->engaged && moving->edits) {
    const Uuid id = moving->original.id;
    gesture_ = MarkupEditorGesture::None{};
    beginTextEdit(id);
    return;
  }
  if (const auto* drawing = std::get_if<MarkupEditorGesture::Drawing>(&gesture_);
      drawing != nullptr && !(drawing->engaged && draft_)) {
    assign(draft_, std::optional<MarkupAnnotation>());
    gesture_ = MarkupEditorGesture::None{};
    const MarkupAnnotation* hit = annotation(point);
    select(hit != nullptr ? std::optional(hit->id) : std::nullopt);
    return;
  }
  endGesture();
}

void MarkupEditorModel::endGesture() {
  Gesture ended = std::exchange(gesture_, MarkupEditorGesture::None{});
  if (std::holds_alternative<MarkupEditorGesture::Drawing>(ended)) {
    endDrawing();
  } else if (const auto* moving = std::get_if<MarkupEditorGesture::Moving>(&ended)) {
    commit(moving->before, std::nullopt);
  } else if (const auto* resizing = std::get_if<MarkupEditorGesture::Resizing>(&ended)) {
    commit(resizing->before, std::nullopt);
  }
}

void MarkupEditorModel::endDrawing() {
  if (!draft_) return;
  MarkupAnnotation drafted = std::move(*draft_);
  draft_.reset();
  notifyChanged();
  if (!isSubstantialMarkupDraft(drafted)) return;
  const MarkupDocument before = document_;
  const Uuid id = drafted.id;
  document_.annotations.push_back(std::move(drafted));
  notifyChanged();
  select(id);
  commit(before, std::nullopt);
}

bool MarkupEditorModel::cancelGesture() {
  Gesture cancelled = std::exchange(gesture_, MarkupEditorGesture::None{});
  if (std::holds_alternative<MarkupEditorGesture::None>(cancelled)) return false;
  if (std::holds_alternative<MarkupEditorGesture::Drawing>(cancelled)) {
    assign(draft_, std::optional<MarkupAnnotation>());
  } else if (auto* moving = std::get_if<MarkupEditorGesture::Moving>(&cancelled)) {
    setDocument(std::move(moving->before));
  } else if (auto* resizing = std::get_if<MarkupEditorGesture::Resizing>(&cancelled)) {
    setDocument(std::move(resizing->before));
  } else if (const auto* drawingCrop = std::get_if<MarkupEditorGesture::CropDrawing>(&cancelled)) {
    assign(cropEdit_, std::optional(drawingCrop->before));
  } else if (const auto* movingCrop = std::get_if<MarkupEditorGesture::CropMoving>(&cancelled)) {
    assign(cropEdit_, std::optional(movingCrop->original));
  } else if (const auto* resizingCrop = std::get_if<MarkupEditorGesture::CropResizing>(&cancelled)) {
    assign(cropEdit_, std::optional(resizingCrop->original));
  }
  return true;
}

void MarkupEditorModel::beginCropGesture(const MarkupPoint& point) {
  if (!cropEdit_) return;
  const std::vector<MarkupHandlePlace> places = cropHandles();
  if (const auto grabbed = handle(point, places)) {
    gesture_ = MarkupEditorGesture::CropResizing{*cropEdit_, *grabbed};
  } else if (cropEdit_->contains(point)) {
    gesture_ = MarkupEditorGesture::CropMoving{*cropEdit_, point};
  } else {
    gesture_ = MarkupEditorGesture::CropDrawing{point.clamped(bounds()), *cropEdit_};
  }
}

void MarkupEditorModel::dragCrop(const MarkupPoint& point) {
  const MarkupPoint current = point.clamped(bounds());
  const double width = double(picture_.pixelSize.width);
  const double height = double(picture_.pixelSize.height);
  std::optional<MarkupRect> wanted;
  if (const auto* resizing = std::get_if<MarkupEditorGesture::CropResizing>(&gesture_)) {
    wanted = MarkupRectHandles::dragging(resizing->original, resizing->handle, current);
  } else if (const auto* moving = std::get_if<MarkupEditorGesture::CropMoving>(&gesture_)) {
    const MarkupRect& original = moving->original;
    wanted = MarkupRect{
        std::min(std::max(original.x + (point.x - moving->from.x), 0.0), std::max(width - original.width, 0.0)),
        std::min(std::max(original.y + (point.y - moving->from.y), 0.0), std::max(height - original.height, 0.0)),
        original.width, original.height};
  } else if (const auto* drawing = std::get_if<MarkupEditorGesture::CropDrawing>(&gesture_)) {
    if (drawing->start.distance(current) < screenDistance(markupEngagePoints)) return;
    wanted = MarkupRect::spanning(drawing->start, current);
  }
  if (!wanted) return;
  if (const std::optional<MarkupRect> valid = validCrop(*wanted)) assign(cropEdit_, valid);
}

}  // namespace quorvel
