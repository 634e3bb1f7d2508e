/*
 * Builds the slanted band as a path cut off at the current progress, then fills it, adding an edge
 * under increased contrast.
 */
#include "ProductUI/Widgets/Look/MarkerSwipe.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/Marker.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel {

QPainterPath MarkerSwipe::path(const QRectF& r) const {
  QPainterPath band;
  // The negated comparisons also turn away NaN, which a plain `<= 0` would let through.
  if (!(progress > 0) || !std::isfinite(lean) || !(r.width() > 0) || !(r.height() > 0)) return band;
  const double p = std::min(progress, 1.0);
  // With lean 0.2 and height 20, s is 2: the top edge moves 2 right and the bottom edge 2 left.
  const double s = lean * r.height() * 0.5;
  band.addPolygon(QPolygonF({QPointF(r.left() + s, r.top()), QPointF(r.right() + s, r.top()),
                             QPointF(r.right() - s, r.bottom()), QPointF(r.left() - s, r.bottom())}));
  band.closeSubpath();
  if (p >= 1) return band;
  const double reach = std::abs(s);
  QPainterPath drawn;
  // The cut spans the slanted ends too: for width 96 and s 2, half progress uncovers 50 from left
  // - 2.
  drawn.addRect(QRectF(r.left() - reach, r.top(), p * (r.width() + 2 * reach), r.height()));
  return band.intersected(drawn);
}

void MarkerSwipe::paint(QPainter& painter, const QRectF& in) const {
  const QPainterPath band = path(in);
  if (band.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(band, Palette::color(Palette::Token::mark));
  if (Palette::inForce().increasedContrast) {
    painter.strokePath(band, QPen(Palette::color(Palette::Token::markEdge), Marker::edgeWidth));
  }
  painter.restore();
}

}  // namespace quorvel
