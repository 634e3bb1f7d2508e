/*
 * Clips a box to the visible part, then rescales it: with visible from 0.5 to 1 across, a box from
 * 0.25 to 0.75 becomes 0 to 0.5.
 */
#include "ProductUI/Models/Library/LibraryPictureMarkup.h"

#include <algorithm>

namespace quorvel {

std::optional<NormalisedRect> LibraryPictureMarkup::place(const NormalisedRect& box) const {
  // Written as "not greater" so that NaN sizes count as empty.
  if (!(visible.width > 0) || !(visible.height > 0)) return std::nullopt;
  const double left = std::max(box.x, visible.x);
  const double top = std::max(box.y, visible.y);
  const double right = std::min(box.x + box.width, visible.x + visible.width);
  const double bottom = std::min(box.y + box.height, visible.y + visible.height);
  if (!(right - left > 0) || !(bottom - top > 0)) return std::nullopt;
  // An uncropped picture gives the box back as it came, without rounding and without clipping at
  // the picture's edges.
  if (visible == NormalisedRect{0, 0, 1, 1}) return box;
  return NormalisedRect{(left - visible.x) / visible.width, (top - visible.y) / visible.height,
                        (right - left) / visible.width, (bottom - top) / visible.height};
}

}  // namespace quorvel
