/*
 * Fills two concentric rounded bands, one inset from the other, to frame a rectangle. The static
 * paint() does all the drawing with the painter, style and contrast its caller gives; the widget's
 * paintEvent() calls it with its own rect, its stored values and the contrast in force.
 */
#include "ProductUI/Widgets/Look/CaptureFrame.h"

#include <QPainter>

#include <algorithm>

#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/Marker.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel {

CaptureFrame::CaptureFrame(Style style, double cornerRadius, QWidget* parent)
    : QWidget(parent), style_(style), cornerRadius_(cornerRadius) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CaptureFrame::paint(QPainter& painter, const QRectF& frame, Style style, double cornerRadius,
                         bool increasedContrast) {
  using Palette::Appearance;
  using Palette::Token;
  QColor outer;
  QColor inner;
  if (style == Style::onWindow) {
    outer = inner = Palette::color(Token::textPrimary);
  } else if (increasedContrast) {
    outer = Qt::black;
    inner = Qt::white;
  } else {
    // Both appearances are named, so this pair does not depend on the one in force.
    outer = Palette::color(Token::textPrimary, Appearance::light);
    inner = Palette::color(Token::textPrimary, Appearance::dark);
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(RoundedShape::roundedRectangle(cornerRadius).borderBand(frame, Marker::frameLine), outer);
  const double step = Marker::frameStep;
  // The radius shrinks with the rectangle to keep the corners parallel: 12 becomes 9, and anything
  // under 3 stops at 0. Bands 1 wide with a step of 3 leave 2 between them.
  painter.fillPath(RoundedShape::roundedRectangle(std::max(cornerRadius - step, 0.0))
                       .borderBand(frame.adjusted(step, step, -step, -step), Marker::frameLine),
                   inner);
  painter.restore();
}

void CaptureFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint(painter, QRectF(rect()), style_, cornerRadius_, Palette::inForce().increasedContrast);
}

}  // namespace quorvel
