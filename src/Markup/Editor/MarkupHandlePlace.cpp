/*
 * Picks the handle a pointer takes hold of in one pass over the places, keeping the closest so far
 * of those no farther away than `reach`.
 */
#include "Markup/Editor/MarkupHandlePlace.h"

namespace quorvel {

std::optional<MarkupHandle> nearestMarkupHandle(const MarkupPoint& point, std::span<const MarkupHandlePlace> places,
                                                double reach) {
  std::optional<MarkupHandle> nearest;
  double nearestDistance = 0;
  for (const MarkupHandlePlace& place : places) {
    const double distance = point.distance(place.point);
    // The `!nearest` test lets the first place in reach replace the starting distance of 0, which
    // nothing could beat.
    if (distance <= reach && (!nearest || distance < nearestDistance)) {
      nearest = place.handle;
      nearestDistance = distance;
    }
  }
  return nearest;
}

}  // namespace quorvel
