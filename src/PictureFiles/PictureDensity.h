#pragma once
// The density a picture file states, so that a converted copy opens at the same size: the JFIF
// header of a JPEG, the EXIF resolution of a HEIC, the pHYs chunk of a PNG. Read from untrusted
// files: every offset is checked.
#include <cstdint>
#include <optional>
#include <span>

namespace quorvel::PictureDensity {

// Horizontal dots per inch; none when the file states none, or a density of 0.
std::optional<double> dotsPerInch(std::span<const std::uint8_t> bytes);

}  // namespace quorvel::PictureDensity
