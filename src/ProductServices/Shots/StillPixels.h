#pragma once
// The magnifier's square cut from a still picture of a display. The still may have been taken at
// another size than the display's nominal pixel grid, so the pointer's pixel is mapped onto it first.
#include <cstdint>

#include "CaptureBar/Geometry/Magnifier.h"
#include "Understanding/Pictures/PixelImage.h"

namespace quorvel::StillPixels {

// The Magnifier::pixelsAcross square centred on the pointer's pixel, rows from the top; positions off
// the still are absent. The still's pixels are sRGB, as the display server shows them. A nominal side
// that is not above 0 leaves that coordinate unmapped.
MagnifiedPixels around(const PixelImage& still, PixelSize nominal, std::int64_t pixelX, std::int64_t pixelY);

}  // namespace quorvel::StillPixels
