#pragma once
// The marker over found areas of a picture: one swipe per area, joined into one shape, or the thin
// bands just outside and just inside its outline that rim it.
#include <QList>
#include <QPainterPath>
#include <QRectF>

namespace quorvel {

struct MarkerPictureBand {
  struct Part {
    enum class Kind { whole, outside, inside };
    Kind kind = Kind::whole;
    double width = 0;

    static Part whole() { return {Kind::whole, 0}; }
    static Part outside(double width) { return {Kind::outside, width}; }
    static Part inside(double width) { return {Kind::inside, width}; }
    bool operator==(const Part&) const = default;
  };

  QList<QRectF> areas;
  double progress = 0;
  Part part = Part::whole();

  // The union of the swipes (non-zero winding) or a band along its outline; empty when no area gives a
  // swipe.
  QPainterPath path(const QRectF& in) const;

  // The outline of a union of swipes stroked `width` to each side: the outside and inside bands together.
  static QPainterPath outline(const QPainterPath& joined, double width);
};

}  // namespace quorvel
