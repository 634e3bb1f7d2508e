#pragma once
// A box as a tile reader reports it: in fractions of the tile read, origin at the bottom-left corner,
// y growing upwards.
#include "Understanding/Pictures/NormalisedRect.h"

namespace quorvel {

struct LowerLeftBox {
  double x = 0;
  // The bottom edge, measured up from the bottom of the picture.
  double y = 0;
  double width = 0;
  double height = 0;

  // The same place with the origin at the top left, always inside the unit square.
  NormalisedRect topLeft() const;

  bool operator==(const LowerLeftBox&) const = default;
};

}  // namespace quorvel
