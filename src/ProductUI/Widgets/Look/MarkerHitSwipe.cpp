/*
 * Plays one swipe over the widget's whole rectangle: showing the widget starts the drawing, and
 * each repaint asks it for the current progress and passes that to the static paint.
 */
#include "ProductUI/Widgets/Look/MarkerHitSwipe.h"

#include <QPainter>

#include "ProductUI/Widgets/Look/Marker.h"
#include "ProductUI/Widgets/Look/MarkerDrawing.h"
#include "ProductUI/Widgets/Look/MarkerSwipe.h"

namespace quorvel {

MarkerHitSwipe::MarkerHitSwipe(QWidget* parent) : QWidget(parent), drawing_(std::make_unique<MarkerDrawing>(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedWidth(static_cast<int>(Marker::hitWidth));
}

// Defined here because the unique_ptr needs the complete MarkerDrawing to delete it, and the
// header only forward-declares that type.
MarkerHitSwipe::~MarkerHitSwipe() = default;

void MarkerHitSwipe::paint(QPainter& painter, const QRectF& bounds, double progress) {
  MarkerSwipe{progress, Marker::hitLean}.paint(painter, bounds);
}

void MarkerHitSwipe::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  drawing_->start();
}

void MarkerHitSwipe::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint(painter, QRectF(rect()), drawing_->progress());
}

}  // namespace quorvel
