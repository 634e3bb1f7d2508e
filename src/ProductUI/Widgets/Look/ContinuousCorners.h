#pragma once
// The one outline of every rounded shape of the look: corners that ease out of the straight edges
// instead of meeting them with a circular arc. A radius of half the shorter side gives a capsule.
#include <QPainterPath>
#include <QRectF>

namespace quorvel {

QPainterPath continuousRoundedRect(const QRectF& rect, double cornerRadius);

// A rounded rectangle with continuous corners, or a circle: the shapes buttons, rings and panels share.
struct RoundedShape {
  enum class Kind { roundedRectangle, circle };
  Kind kind = Kind::roundedRectangle;
  double cornerRadius = 0;

  static RoundedShape roundedRectangle(double cornerRadius) { return {Kind::roundedRectangle, cornerRadius}; }
  static RoundedShape circle() { return {Kind::circle, 0}; }

  QPainterPath path(const QRectF& rect) const;
  // The band of the given width just inside the shape's outline, as a stroke inside its border draws it.
  QPainterPath borderBand(const QRectF& rect, double lineWidth) const;

  bool operator==(const RoundedShape&) const = default;
};

}  // namespace quorvel
