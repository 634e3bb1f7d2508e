#include "ProductUI/Widgets/CaptureBar/CapturePointerView.h"

#include <QEnterEvent>
#include <QMouseEvent>

#include <utility>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "ProductUI/Widgets/Panels/DesktopSpace.h"

namespace quorvel {
namespace {

// From Qt's global space to the model's.
ScreenPoint toScreenPoint(QPointF point) {
  point -= QPointF(desktopOrigin());
  return {point.x(), point.y()};
}

}  // namespace

CapturePointerView::CapturePointerView(std::shared_ptr<CaptureBarModel> model, DisplayID display, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), display_(display) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

std::optional<ScreenPoint> CapturePointerView::toDisplay(ScreenPoint global) const {
  return model_->layout().convert(global, CoordinateSpace::quartzGlobal(), CoordinateSpace::display(display_));
}

void CapturePointerView::pointerMoved(ScreenPoint global) {
  const std::optional<ScreenPoint> point = toDisplay(global);
  if (!point) return;
  model_->pointerMoved(*point, display_);
  if (!onCursor) return;
  const std::optional<CaptureEntry> entry = model_->activeEntry();
  onCursor(entry == CaptureEntry::shot(ShotMode::area) || entry == CaptureEntry::record(RecordMode::area));
}

void CapturePointerView::pointerPressed(ScreenPoint global) {
  if (onPress) onPress();
  if (const std::optional<ScreenPoint> point = toDisplay(global)) model_->pointerDown(*point, display_);
}

void CapturePointerView::pointerDragged(ScreenPoint global) {
  if (const std::optional<ScreenPoint> point = toDisplay(global)) model_->pointerDragged(*point);
}

void CapturePointerView::pointerReleased() { model_->pointerUp(); }

// Moving onto a neighbouring display's overlay is not leaving: that overlay takes over.
void CapturePointerView::pointerLeft(ScreenPoint global) {
  if (!model_->layout().displayContaining(global, CoordinateSpace::quartzGlobal())) model_->pointerLeft();
}

void CapturePointerView::enterEvent(QEnterEvent* event) { pointerMoved(toScreenPoint(event->globalPosition())); }

void CapturePointerView::leaveEvent(QEvent*) {
  if (pointerLocation) pointerLeft(pointerLocation());
}

void CapturePointerView::mouseMoveEvent(QMouseEvent* event) {
  const ScreenPoint global = toScreenPoint(event->globalPosition());
  if (event->buttons() != Qt::NoButton) {
    pointerDragged(global);
  } else {
    pointerMoved(global);
  }
}

void CapturePointerView::mousePressEvent(QMouseEvent* event) { pointerPressed(toScreenPoint(event->globalPosition())); }

// Reported wherever the pointer is, on a display or not.
void CapturePointerView::mouseReleaseEvent(QMouseEvent*) { pointerReleased(); }

}  // namespace quorvel
