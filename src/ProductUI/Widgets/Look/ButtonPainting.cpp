/*
 * Measures and paints the parts that the button styles are put together from. A style asks for its
 * size through rowLabelSize() and paddedSize(), then paints through paintButton(), which calls
 * back for the label. Measuring and painting of a row share rowLabelSize(), so both must be given
 * the same font.
 */
#include "ProductUI/Widgets/Look/ButtonPainting.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ProductUI/Widgets/Look/SymbolIcon.h"

namespace quorvel::ButtonPainting {
namespace {

constexpr double symbolTitleSpacing = 5;

}  // namespace

// A sum of 24.0000000001 gives 24, not 25, while 24.1 still gives 25.
int ceiled(double value) { return static_cast<int>(std::ceil(value - 1e-9)); }

QSizeF rowLabelSize(const ButtonLabel& label, const QFont& font) {
  const QFontMetricsF metrics(font);
  // The font must be sized in pixels: pixelSize() is -1 for a font sized in points.
  const double symbol = label.symbol.isEmpty() ? 0 : font.pixelSize();
  const double title = label.title.isEmpty() ? 0 : metrics.horizontalAdvance(label.title);
  // The gap counts only between two parts, so a lone symbol or title is centred without it.
  const double spacing = symbol > 0 && title > 0 ? symbolTitleSpacing : 0;
  return {symbol + spacing + title, std::max<double>(metrics.height(), symbol)};
}

void paintRowLabel(QPainter& painter, const QRectF& area, const ButtonLabel& label, const QFont& font,
                   const QColor& color) {
  const QSizeF size = rowLabelSize(label, font);
  // A label wider than the area starts left of it, by half of what is too much.
  double x = area.center().x() - size.width() / 2;
  if (!label.symbol.isEmpty()) {
    const double side = font.pixelSize();
    paintSymbol(painter, label.symbol, QRectF(x, area.top(), side, area.height()), side, color);
    x += side + (label.title.isEmpty() ? 0 : symbolTitleSpacing);
  }
  if (!label.title.isEmpty()) {
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(x, area.top(), area.right() - x, area.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label.title);
  }
}

QSize paddedSize(QSizeF content, double horizontalPadding, int minimumHeight, int minimumWidth) {
  return QSize(std::max(minimumWidth, ceiled(content.width() + 2 * horizontalPadding)),
               std::max(minimumHeight, ceiled(content.height())));
}

// The callback may get a painter of the layer, which has a default pen and font, so it must set
// its own and draw on the painter it is given, in the coordinates of bounds.
void paintButton(QPainter& painter, const QRectF& bounds, const RoundedShape& shape, const Look& look,
                 const std::function<void(QPainter&)>& paintLabel) {
  const auto paintAll = [&](QPainter& target) {
    target.setRenderHint(QPainter::Antialiasing);
    if (look.background.alpha() > 0) target.fillPath(shape.path(bounds), look.background);
    paintLabel(target);
  };
  painter.save();
  if (look.opacity >= 1) {
    paintAll(painter);
  } else {
    // The layer has the device's pixel density, so a pressed label stays sharp: 24 by 24 at a
    // ratio of 1.5 is a layer of 36 by 36 pixels.
    const double scale = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QRect area = bounds.toAlignedRect();
    QImage layer(area.size() * scale, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
      // Lives in its own block so that painting on the layer has ended before the layer is drawn.
      QPainter layerPainter(&layer);
      // Moves the corner of the area to the layer's origin, as the drawing uses the button's
      // coordinates.
      layerPainter.translate(-area.topLeft());
      paintAll(layerPainter);
    }
    // Multiplied, so that an opacity the caller has already set still counts.
    painter.setOpacity(painter.opacity() * look.opacity);
    painter.drawImage(area.topLeft(), layer);
  }
  painter.restore();
}

}  // namespace quorvel::ButtonPainting
