/*
 * Draws the canvas's selection and crop marks with light and dark capture colours together, so
 * that they show on both bright and dark pictures. Each function saves and restores the caller's
 * painter.
 */
#include "ProductUI/Widgets/Markup/MarkupCanvasOverlay.h"

#include <QPainter>
#include <QPainterPath>

#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel::MarkupCanvasOverlay {
namespace {

using Palette::Token;

constexpr double frameBandWidth = 3;
constexpr double thirdsOpacity = 0.5;
constexpr double thirdsWidth = 0.5;
constexpr double handleRimOpacity = 0.7;
constexpr double handleRimWidth = 1.5;

}  // namespace

void paintFrameBox(QPainter& painter, const QRectF& rect) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  // The band is 3 wide and the line over it 1, which leaves 1 of dark on either side.
  painter.setPen(QPen(Palette::withOpacity(Palette::color(Token::captureEdge), shadeOpacity), frameBandWidth));
  painter.drawRect(rect);
  painter.setPen(QPen(Palette::color(Token::captureLine), 1));
  painter.drawRect(rect);
  painter.restore();
}

void paintCrop(QPainter& painter, const QRectF& picture, const QRectF& crop) {
  painter.save();
  // Narrows the caller's clip instead of replacing it.
  painter.setClipRect(picture, Qt::IntersectClip);
  painter.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath shade;
  // Inside the crop a point lies in both rectangles and stays clear; elsewhere in the picture it
  // lies in one and is shaded.
  shade.setFillRule(Qt::OddEvenFill);
  shade.addRect(picture);
  shade.addRect(crop);
  painter.fillPath(shade, Palette::withOpacity(Palette::color(Token::captureEdge), shadeOpacity));
  painter.setPen(QPen(Palette::withOpacity(Palette::color(Token::captureLine), thirdsOpacity), thirdsWidth));
  // A crop from 10 with a width of 300 has its upright lines at 110 and 210.
  for (const double third : {1.0 / 3, 2.0 / 3}) {
    const double x = crop.left() + crop.width() * third;
    const double y = crop.top() + crop.height() * third;
    painter.drawLine(QPointF(x, crop.top()), QPointF(x, crop.bottom()));
    painter.drawLine(QPointF(crop.left(), y), QPointF(crop.right(), y));
  }
  painter.restore();
  // Drawn after the clip is lifted; otherwise the outer half of the frame would be cut where the
  // crop meets the picture's edge.
  paintFrameBox(painter, crop);
}

void paintHandles(QPainter& painter, const std::vector<QPointF>& points) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Palette::color(Token::captureLine));
  painter.setPen(QPen(Palette::withOpacity(Palette::color(Token::captureEdge), handleRimOpacity), handleRimWidth));
  for (const QPointF& point : points) {
    // The rim is centred on the disc's edge, so a handle of 9 measures 10.5 across with its rim of
    // 1.5.
    painter.drawEllipse(QRectF(point.x() - handleSide / 2, point.y() - handleSide / 2, handleSide, handleSide));
  }
  painter.restore();
}

}  // namespace quorvel::MarkupCanvasOverlay
