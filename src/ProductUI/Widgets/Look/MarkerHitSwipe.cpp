#include "ProductUI/Widgets/Look/MarkerHitSwipe.h"

#include <QPainter>

#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/Marker.h"
#include "ProductUI/Widgets/Look/MarkerDrawing.h"
#include "ProductUI/Widgets/Look/MarkerSwipe.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel {

MarkerHitSwipe::MarkerHitSwipe(QWidget* parent) : QWidget(parent), drawing_(std::make_unique<MarkerDrawing>(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedWidth(static_cast<int>(Marker::hitWidth));
}

MarkerHitSwipe::~MarkerHitSwipe() = default;

void MarkerHitSwipe::paint(QPainter& painter, const QRectF& bounds, double progress, bool increasedContrast) {
  const QPainterPath swipe = MarkerSwipe{progress, Marker::hitLean}.path(bounds);
  if (swipe.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(swipe, Palette::color(Palette::Token::mark));
  if (increasedContrast) {
    painter.strokePath(swipe, QPen(Palette::color(Palette::Token::markEdge), Marker::edgeWidth));
  }
  painter.restore();
}

void MarkerHitSwipe::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  drawing_->start();
}

void MarkerHitSwipe::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint(painter, QRectF(rect()), drawing_->progress(), Palette::inForce().increasedContrast);
}

}  // namespace quorvel
