/*
 * Paints the dot and the symbol of a status item into transparent images, sized for the screen's
 * pixel ratio but drawn in logical units. statusDotRise() tells the caller how far above the
 * text's baseline the dot belongs.
 */
#include "ProductUI/Presentation/StatusDot.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/SymbolIcon.h"

namespace quorvel {
namespace {

QImage statusImage(int width, int height, double devicePixelRatio) {
  // Rounds up so that a fractional ratio cuts nothing off: a width of 7 at 1.5 gives 10.5, so 11
  // pixels.
  QImage image(static_cast<int>(std::ceil(width * devicePixelRatio)),
               static_cast<int>(std::ceil(height * devicePixelRatio)), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatio);
  // A new QImage has undefined pixels, so it is cleared before anything is painted.
  image.fill(Qt::transparent);
  return image;
}

}  // namespace

QImage statusDot(bool beforeText, double devicePixelRatio) {
  // Before text the image is wider by the gap, which stays transparent to the right of the dot.
  QImage image = statusImage(beforeText ? statusDotDiameter + statusDotGap : statusDotDiameter, statusDotDiameter,
                             devicePixelRatio);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Palette::color(Palette::Token::recordingIndicator));
  painter.drawEllipse(QRectF(0, 0, statusDotDiameter, statusDotDiameter));
  return image;
}

int statusDotRise(const QFont& font) {
  // Centres the dot on the capitals: a cap height of 9 and a diameter of 6 would give 1.5, rounded
  // to 2. The result is negative when the dot is clearly taller than the capitals.
  return static_cast<int>(std::lround((QFontMetricsF(font).capHeight() - statusDotDiameter) / 2));
}

QImage statusSymbol(const QString& name, const QColor& color, double devicePixelRatio) {
  // An unknown name gives a null image, which QPainter draws as nothing.
  if (!hasSymbol(name)) return {};
  QImage image = statusImage(statusSymbolSide, statusSymbolSide, devicePixelRatio);
  QPainter painter(&image);
  paintSymbol(painter, name, QRectF(0, 0, statusSymbolSide, statusSymbolSide), statusSymbolSide, color);
  return image;
}

}  // namespace quorvel
