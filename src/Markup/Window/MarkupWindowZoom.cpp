/*
 * Turns the stored zoom and viewport into a canvas layout and takes zoom commands and pointer
 * gestures through it. layout() is computed afresh at each call from the session's editor, so a
 * change of visible area, viewport or zoom counts at once. Without a session there is no layout,
 * and the commands here do nothing.
 */
#include <algorithm>
#include <cmath>

#include "Markup/Window/MarkupWindowModel.h"

namespace quorvel {

std::optional<MarkupCanvasLayout> MarkupWindowModel::layout() const {
  if (!session_) return std::nullopt;
  const MarkupEditorModel& editing = *session_->model;
  return MarkupCanvasLayout(viewport_, editing.visibleRect(), editing.picture().scale, zoom_);
}

std::optional<std::int64_t> MarkupWindowModel::percent() const {
  const std::optional<MarkupCanvasLayout> current = layout();
  if (!current) return std::nullopt;
  return current->percent();
}

// The bounds sit a thousandth inside the extremes, so that a factor a hair off a bound counts as on it.
bool MarkupWindowModel::canZoomIn() const {
  const std::optional<MarkupCanvasLayout> current = layout();
  return current && current->factor < MarkupCanvasLayout::largest * 0.999;
}

bool MarkupWindowModel::canZoomOut() const {
  const std::optional<MarkupCanvasLayout> current = layout();
  // With a fit factor of 0.5 the current factor must exceed 0.5005.
  return current && current->factor > current->fitFactor * 1.001;
}

void MarkupWindowModel::zoomIn() {
  // canZoomIn() holds only with a layout, so the second layout() has a value.
  if (canZoomIn()) assign(zoom_, layout()->steppedIn());
}

void MarkupWindowModel::zoomOut() {
  if (canZoomOut()) assign(zoom_, layout()->steppedOut());
}

void MarkupWindowModel::zoomToActualSize() {
  if (session_) assign(zoom_, MarkupZoom::scale(1));
}

void MarkupWindowModel::magnify(double factor) {
  const std::optional<MarkupCanvasLayout> current = layout();
  if (!current || !std::isfinite(factor) || factor <= 0) return;
  const double magnified = current->factor * factor;
  // With a fit factor of 0.4 and a current factor of 0.5, magnifying by 0.7 gives 0.35 and becomes
  // fit, while 1.5 gives a scale of 0.75. A product that overflows to infinity ends at the largest
  // factor.
  assign(zoom_, magnified <= current->fitFactor ? MarkupZoom::fit()
                                                : MarkupZoom::scale(std::min(magnified, MarkupCanvasLayout::largest)));
}

std::optional<MarkupCanvasLayout> MarkupWindowModel::pointerLayout() {
  std::optional<MarkupCanvasLayout> current = layout();
  // Set before the editor gets the point, since zoom or viewport may have changed since the last
  // gesture.
  if (current) session_->model->setPixelsPerPoint(current->pixelsPerPoint());
  return current;
}

void MarkupWindowModel::pointerDown(const MarkupPoint& canvasPoint, int clickCount) {
  const std::optional<MarkupCanvasLayout> current = pointerLayout();
  if (!current) return;
  // A new press dismisses the last notice; dragging and releasing leave it.
  assign(notice_, std::optional<Notice>());
  session_->model->pointerDown(current->picturePoint(canvasPoint), clickCount);
}

void MarkupWindowModel::pointerDragged(const MarkupPoint& canvasPoint) {
  const std::optional<MarkupCanvasLayout> current = pointerLayout();
  if (current) session_->model->pointerDragged(current->picturePoint(canvasPoint));
}

void MarkupWindowModel::pointerUp(const MarkupPoint& canvasPoint) {
  const std::optional<MarkupCanvasLayout> current = pointerLayout();
  if (current) session_->model->pointerUp(current->picturePoint(canvasPoint));
}

void MarkupWindowModel::pointerCancelled() {
  if (session_) session_->model->pointerCancelled();
}

}  // namespace quorvel
