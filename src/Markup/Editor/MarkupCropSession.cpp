/*
 * Holds the crop rectangle while it is edited and turns keys and pointer moves into changes of it.
 * press() only chooses a gesture; the caller passes that gesture to drag() for each move, or to
 * cancel() to go back. Rectangles from nudge() and drag() pass through take(), which drops those
 * valid() refuses, while begin(), reset() and cancel() set theirs unchecked. Changes to edit_ go
 * through assignObserved() with the observers.
 */
#include "Markup/Editor/MarkupCropSession.h"

#include <algorithm>
#include <cstdint>

#include "Markup/Editor/MarkupObservedField.h"
#include "Markup/Geometry/MarkupRectHandles.h"

namespace quorvel {

MarkupCropSession::MarkupCropSession(MarkupPixelSize picture, const Observers& observers)
    : picture_(picture), observers_(observers) {}

void MarkupCropSession::begin(const MarkupRect& rect, MarkupTool toolBefore) {
  toolBefore_ = toolBefore;
  reset(rect);
}

void MarkupCropSession::reset(const MarkupRect& rect) { assignObserved(observers_, edit_, std::optional(rect)); }

// Without a rectangle handles() is empty, press() gives None, crop() gives none and nudge() does
// nothing.
void MarkupCropSession::end() { assignObserved(observers_, edit_, std::optional<MarkupRect>()); }

std::optional<MarkupRect> MarkupCropSession::valid(const MarkupRect& rect) const {
  const std::optional<MarkupPixelRect> pixels = MarkupPixelRect::covering(rect, picture_);
  if (!pixels) return std::nullopt;
  // A picture smaller than minimumSide lowers the limit to its own side, so a crop of its full
  // extent still passes.
  if (pixels->width < std::min<std::int64_t>(std::int64_t(minimumSide), picture_.width) ||
      pixels->height < std::min<std::int64_t>(std::int64_t(minimumSide), picture_.height)) {
    return std::nullopt;
  }
  return pixels->rect();
}

std::optional<MarkupPixelRect> MarkupCropSession::crop() const {
  std::optional<MarkupPixelRect> crop;
  if (edit_) crop = MarkupPixelRect::covering(*edit_, picture_);
  // A rectangle over the whole picture counts as no crop, so it does not by itself make a document
  // non-empty.
  if (crop && *crop == MarkupPixelRect{0, 0, picture_.width, picture_.height}) crop.reset();
  return crop;
}

std::vector<MarkupHandlePlace> MarkupCropSession::handles() const {
  if (!edit_) return {};
  std::vector<MarkupHandlePlace> places;
  places.reserve(rectangleMarkupHandles.size());
  for (const MarkupHandle handle : rectangleMarkupHandles) {
    // Dereferenced unchecked: every handle in rectangleMarkupHandles must have a point on a
    // rectangle.
    places.push_back({handle, *MarkupRectHandles::point(*edit_, handle)});
  }
  return places;
}

void MarkupCropSession::nudge(MarkupDirection direction, double distance, bool resize) {
  if (!edit_) return;
  const double width = double(picture_.width);
  const double height = double(picture_.height);
  const auto [dx, dy] = unit(direction);
  MarkupRect changed = *edit_;
  if (resize) {
    // Resizing moves the right and bottom edges only. The picture's edge is applied last and wins
    // over the minimum side: at x 100 in a picture 400 wide, a width of 290 plus 20 is cut to 300.
    changed.width = std::min(std::max(std::min(width, minimumSide), changed.width + dx * distance), width - changed.x);
    changed.height =
        std::min(std::max(std::min(height, minimumSide), changed.height + dy * distance), height - changed.y);
  } else {
    // The size is kept and the move stops at the edge. The inner maximum keeps the upper limit
    // from going below zero when the rectangle is wider than the picture.
    changed.x = std::min(std::max(changed.x + dx * distance, 0.0), std::max(width - changed.width, 0.0));
    changed.y = std::min(std::max(changed.y + dy * distance, 0.0), std::max(height - changed.height, 0.0));
  }
  take(changed);
}

MarkupEditorGesture::Gesture MarkupCropSession::press(const MarkupPoint& point, double reach) const {
  if (!edit_) return MarkupEditorGesture::None{};
  const std::vector<MarkupHandlePlace> places = handles();
  // Handles come before the inside, so a press within reach of one resizes even when it lies in
  // the rectangle.
  if (const auto grabbed = nearestMarkupHandle(point, places, reach)) {
    return MarkupEditorGesture::CropResizing{*edit_, *grabbed};
  }
  if (edit_->contains(point)) return MarkupEditorGesture::CropMoving{*edit_, point};
  // The present rectangle travels along so that cancel() can bring it back.
  return MarkupEditorGesture::CropDrawing{point.clamped(bounds()), *edit_};
}

// Starts from the rectangle stored in the gesture, not from edit_, so repeated calls do not add
// up.
void MarkupCropSession::drag(const MarkupEditorGesture::Gesture& gesture, const MarkupPoint& point, double engage) {
  const MarkupPoint current = point.clamped(bounds());
  const double width = double(picture_.width);
  const double height = double(picture_.height);
  std::optional<MarkupRect> wanted;
  if (const auto* resizing = std::get_if<MarkupEditorGesture::CropResizing>(&gesture)) {
    wanted = MarkupRectHandles::dragging(resizing->original, resizing->handle, current);
  } else if (const auto* moving = std::get_if<MarkupEditorGesture::CropMoving>(&gesture)) {
    const MarkupRect& original = moving->original;
    // Uses the unclamped point, so the rectangle keeps its offset from the pointer outside the
    // picture: x 50 pressed at 60 and dragged to -20 gives -30, held at 0.
    wanted = MarkupRect{
        std::min(std::max(original.x + (point.x - moving->from.x), 0.0), std::max(width - original.width, 0.0)),
        std::min(std::max(original.y + (point.y - moving->from.y), 0.0), std::max(height - original.height, 0.0)),
        original.width, original.height};
  } else if (const auto* drawing = std::get_if<MarkupEditorGesture::CropDrawing>(&gesture)) {
    // A pointer still this close to the start leaves edit_ as it is, so a mere click does not
    // replace the crop.
    if (drawing->start.distance(current) < engage) return;
    wanted = MarkupRect::spanning(drawing->start, current);
  }
  if (wanted) take(*wanted);
}

void MarkupCropSession::cancel(const MarkupEditorGesture::Gesture& gesture) {
  if (const auto* drawing = std::get_if<MarkupEditorGesture::CropDrawing>(&gesture)) {
    reset(drawing->before);
  } else if (const auto* moving = std::get_if<MarkupEditorGesture::CropMoving>(&gesture)) {
    reset(moving->original);
  } else if (const auto* resizing = std::get_if<MarkupEditorGesture::CropResizing>(&gesture)) {
    reset(resizing->original);
  }
}

void MarkupCropSession::take(const MarkupRect& wanted) {
  // A refused rectangle leaves the last accepted one standing; an accepted one is stored as the
  // pixel rectangle valid() returns, not as it was asked for.
  if (const std::optional<MarkupRect> checked = valid(wanted)) assignObserved(observers_, edit_, checked);
}

}  // namespace quorvel
