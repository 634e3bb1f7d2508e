#pragma once
// The HEIC decoder run in the calling process. Its memory and time are bounded only by what the box
// reader predicts of libheif, so it decodes either in the bounded decoding child or pictures the
// application wrote itself; a file from outside goes through PictureDecoders::decodeHeic instead.
#include <cstdint>
#include <optional>
#include <span>

#include "PictureFiles/PictureDecoders.h"

namespace quorvel::HeicInProcess {

// The primary picture, its transparency kept where `keepAlpha`, else blended onto white.
std::optional<PictureDecoders::TransparentPixels> decode(std::span<const std::uint8_t> bytes, bool keepAlpha);

}  // namespace quorvel::HeicInProcess
