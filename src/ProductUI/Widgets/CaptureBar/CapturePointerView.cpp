#include "ProductUI/Widgets/CaptureBar/CapturePointerView.h"

#include <QEnterEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <utility>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "ProductUI/Widgets/Panels/DesktopSpace.h"
#include "ProductUI/Widgets/Panels/PointerPosition.h"

namespace quorvel {
namespace {

// From Qt's global space to the model's.
ScreenPoint toScreenPoint(QPointF point) {
  point = qtToDesktop(point);
  return {point.x(), point.y()};
}

// Where the event happened, to the device pixel, in the model's global space.
ScreenPoint eventPoint(const QSinglePointEvent& event) { return toScreenPoint(globalPositionToThePixel(event)); }

// The server keeps the pointer on the display's pixels, so it never reaches the far edges: while an area
// is drawn, the last column or row stands for the edge beyond, so that the area can take that column
// and row. A window or display is hit at the pixel itself: the edge beyond is no longer on the window,
// and on the display there, if any, it is the neighbour's.
double reachingTheEdge(double point, double scale, std::int64_t pixels, double edge) {
  return std::llround(point * scale) >= pixels - 1 ? std::max(point, edge) : point;
}

}  // namespace

CapturePointerView::CapturePointerView(std::shared_ptr<CaptureBarModel> model, DisplayID display, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), display_(display) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

bool CapturePointerView::drawsArea() const {
  const std::optional<CaptureEntry> entry = model_->activeEntry();
  return entry && entry->selection() == CaptureEntry::Selection::area;
}

std::optional<ScreenPoint> CapturePointerView::toDisplay(ScreenPoint global) const {
  const DisplayLayout& layout = model_->layout();
  std::optional<ScreenPoint> point =
      layout.convert(global, CoordinateSpace::quartzGlobal(), CoordinateSpace::display(display_));
  const std::optional<DisplayDescription> described = layout.display(display_);
  if (!point || !drawsArea() || !described || !(described->pixelScale > 0)) return point;
  const PixelSize pixels = described->pixelSize();
  const double scale = described->pixelScale;
  point->x = reachingTheEdge(point->x, scale, pixels.width, described->appKitFrame.width);
  point->y = reachingTheEdge(point->y, scale, pixels.height, described->appKitFrame.height);
  return point;
}

void CapturePointerView::pointerMoved(ScreenPoint global) {
  const std::optional<ScreenPoint> point = toDisplay(global);
  if (!point) return;
  model_->pointerMoved(*point, display_);
  if (onCursor) onCursor(drawsArea());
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

void CapturePointerView::enterEvent(QEnterEvent* event) { pointerMoved(eventPoint(*event)); }

void CapturePointerView::leaveEvent(QEvent*) {
  if (pointerLocation) pointerLeft(pointerLocation());
}

void CapturePointerView::mouseMoveEvent(QMouseEvent* event) {
  const ScreenPoint global = eventPoint(*event);
  if (event->buttons() != Qt::NoButton) {
    pointerDragged(global);
  } else {
    pointerMoved(global);
  }
}

void CapturePointerView::mousePressEvent(QMouseEvent* event) { pointerPressed(eventPoint(*event)); }

// Reported wherever the pointer is, on a display or not.
void CapturePointerView::mouseReleaseEvent(QMouseEvent*) { pointerReleased(); }

}  // namespace quorvel
