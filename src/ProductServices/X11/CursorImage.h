#pragma once
// The pointer's picture as the server shows it, and drawing it into a captured picture.
#include <cstdint>
#include <optional>
#include <vector>

#include "ProductServices/X11/X11Connection.h"
#include "Understanding/Pictures/PixelImage.h"
#include "Understanding/Pictures/PixelRect.h"

namespace quorvel {

struct CursorImage {
  // Where the picture lies, in root pixels (the pointer position less the hot spot).
  PixelRect placement;
  // Premultiplied ARGB, one 32-bit value per pixel, row by row.
  std::vector<std::uint32_t> argb;

  // Nothing without the XFixes extension or when the server gives no picture.
  static std::optional<CursorImage> current(const X11Connection& connection);

  // Draws the cursor over BGRA pixels that show `area` of the root, blended by its alpha.
  void drawOver(PixelImage& picture, const PixelRect& area) const;
};

}  // namespace quorvel
