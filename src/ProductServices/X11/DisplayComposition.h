#pragma once
// A display's picture without some windows. X11 cannot leave a window out of a read of the root, so
// when one of them shows over the area, the picture is composed anew: the desktop background, then
// every other top-level window from the bottom up, each from the pixels the server keeps for it off
// screen, blended by its alpha when it has one.
#include <cstdint>
#include <vector>

#include "ProductServices/X11/DrawablePixels.h"
#include "ProductServices/X11/X11Connection.h"

namespace quorvel::DisplayComposition {

// Whether one of the windows is mapped and overlaps the area (root pixels).
bool isCovered(const X11Connection& connection, const PixelRect& area, const std::vector<std::uint32_t>& topLevels);

// The area without the windows; fails with the X error code, or 0 without the extensions it needs.
Expected<PixelImage, std::uint8_t> without(const X11Connection& connection, DrawablePixels& reader,
                                           const PixelRect& area, const std::vector<std::uint32_t>& topLevels);

}  // namespace quorvel::DisplayComposition
