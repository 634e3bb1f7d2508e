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

  QPainterPathStroker stroker;
  stroker.setWidth(2 * part.width);
  stroker.setCapStyle(Qt::FlatCap);
  stroker.setJoinStyle(Qt::MiterJoin);
  stroker.setMiterLimit(miterLimit);
  const QPainterPath outline = stroker.createStroke(joined);
  return part.kind == Part::Kind::outside ? outline.subtracted(joined) : outline.intersected(joined);
}

}  // namespace quorvel
