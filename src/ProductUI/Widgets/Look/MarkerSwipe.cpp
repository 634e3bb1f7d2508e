#include "ProductUI/Widgets/Look/MarkerSwipe.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace quorvel {

QPainterPath MarkerSwipe::path(const QRectF& r) const {
  QPainterPath band;
  if (!(progress > 0) || !std::isfinite(lean) || !(r.width() > 0) || !(r.height() > 0)) return band;
  const double p = std::min(progress, 1.0);
  const double s = lean * r.height() * 0.5;
  band.addPolygon(QPolygonF({QPointF(r.left() + s, r.top()), QPointF(r.right() + s, r.top()),
                             QPointF(r.right() - s, r.bottom()), QPointF(r.left() - s, r.bottom())}));
  band.closeSubpath();
  if (p >= 1) return band;
  const double reach = std::abs(s);
  QPainterPath drawn;
  drawn.addRect(QRectF(r.left() - reach, r.top(), p * (r.width() + 2 * reach), r.height()));
  return band.intersected(drawn);
}

}  // namespace quorvel
