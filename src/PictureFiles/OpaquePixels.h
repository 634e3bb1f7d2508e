#pragma once
// Decoded pictures may be partly transparent (the shadow around a window's screenshot); text is read
// from them as they would show on a white page.
#include <cstdint>
#include <span>

namespace quorvel::OpaquePixels {

// Blends every pixel of straight (not premultiplied) BGRA onto white and makes it opaque.
void composeOntoWhite(std::span<std::uint8_t> bgra);

}  // namespace quorvel::OpaquePixels
