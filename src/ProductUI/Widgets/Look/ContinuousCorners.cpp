#include "ProductUI/Widgets/Look/ContinuousCorners.h"

#include <algorithm>

namespace quorvel {
namespace {

// A corner starts up to 1.5 radii before the corner point and bends in one cubic curve whose handles
// sit 0.3 radii from it, which keeps the curvature low where the curve leaves the edge. Where the
// sides leave no room for that, it falls back towards a circular quarter (handle factor 0.5523).
struct CornerReach {
  double reach;
  double handle;
};

CornerReach cornerReach(double radius, double halfSide) {
  const double reach = std::min(1.5 * radius, halfSide);
  const double ratio = radius > 0 ? std::clamp(reach / radius, 1.0, 1.5) : 1.0;
  const double factor = 0.5523 + (0.8 - 0.5523) * (ratio - 1.0) / 0.5;
  return {reach, reach * (1.0 - factor)};
}

}  // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, double cornerRadius) {
  QPainterPath path;
  const QRectF r = rect.normalized();
  if (r.isEmpty()) return path;
  const double radius = std::clamp(cornerRadius, 0.0, std::min(r.width(), r.height()) / 2);
  if (radius <= 0) {
    path.addRect(r);
    return path;
  }
  const auto [reach, handle] = cornerReach(radius, std::min(r.width(), r.height()) / 2);
  const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
  path.moveTo(l + reach, t);
  path.lineTo(rt - reach, t);
  path.cubicTo(rt - handle, t, rt, t + handle, rt, t + reach);
  path.lineTo(rt, b - reach);
  path.cubicTo(rt, b - handle, rt - handle, b, rt - reach, b);
  path.lineTo(l + reach, b);
  path.cubicTo(l + handle, b, l, b - handle, l, b - reach);
  path.lineTo(l, t + reach);
  path.cubicTo(l, t + handle, l + handle, t, l + reach, t);
  path.closeSubpath();
  return path;
}

QPainterPath RoundedShape::path(const QRectF& rect) const {
  if (kind == Kind::roundedRectangle) return continuousRoundedRect(rect, cornerRadius);
  QPainterPath circlePath;
  const double side = std::min(rect.width(), rect.height());
  if (side > 0) circlePath.addEllipse(QRectF(0, 0, side, side).translated(rect.center() - QPointF(side / 2, side / 2)));
  return circlePath;
}

QPainterPath RoundedShape::borderBand(const QRectF& rect, double lineWidth) const {
  const double inset = std::max(lineWidth, 0.0);
  const RoundedShape inner{kind, std::max(cornerRadius - inset, 0.0)};
  QPainterPath band = path(rect);
  band.addPath(inner.path(rect.adjusted(inset, inset, -inset, -inset)));
  band.setFillRule(Qt::OddEvenFill);
  return band;
}

}  // namespace quorvel
