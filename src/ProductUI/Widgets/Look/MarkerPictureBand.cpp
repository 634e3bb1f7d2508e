#include "ProductUI/Widgets/Look/MarkerPictureBand.h"

#include <QPainterPathStroker>

#include "ProductUI/Widgets/Look/Marker.h"
#include "ProductUI/Widgets/Look/MarkerSwipe.h"

namespace quorvel {
namespace {

// A miter may reach ten stroke widths from the inner corner to its tip; Qt measures from the path's
// corner in stroke widths, half that.
constexpr double miterLimit = 10.0 / 2;

}  // namespace

QPainterPath MarkerPictureBand::path(const QRectF&) const {
  const MarkerSwipe swipe{progress, Marker::endLean};
  QPainterPath swipes;
  swipes.setFillRule(Qt::WindingFill);
  for (const QRectF& area : areas) {
    const QPainterPath one = swipe.path(area);
    if (!one.isEmpty()) swipes.addPath(one);
  }
  if (swipes.isEmpty()) return swipes;
  // One pass merges every overlap: the same union as joining the swipes one by one.
  const QPainterPath joined = swipes.simplified();
  if (part.kind == Part::Kind::whole) return joined;
  const QPainterPath band = outline(joined, part.width);
  return part.kind == Part::Kind::outside ? band.subtracted(joined) : band.intersected(joined);
}

QPainterPath MarkerPictureBand::outline(const QPainterPath& joined, double width) {
  QPainterPathStroker stroker;
  stroker.setWidth(2 * width);
  stroker.setCapStyle(Qt::FlatCap);
  stroker.setJoinStyle(Qt::MiterJoin);
  stroker.setMiterLimit(miterLimit);
  return stroker.createStroke(joined);
}

}  // namespace quorvel
