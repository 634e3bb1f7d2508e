#pragma once
// Encoders of the picture files the application writes (screenshots, markup pictures), beside the
// decoders that read them back. Each takes BGRA pixels whose fourth byte is either straight (not
// premultiplied) alpha or padding, and marks the file with the picture's density so that a picture
// taken at twice the pixels per point opens at its true size. Nothing for a picture beyond
// PictureLimits or when the encoder fails.
#include <cstdint>
#include <optional>
#include <vector>

#include "Understanding/Pictures/PixelImage.h"

namespace quorvel::PictureEncoders {

struct Picture {
  const PixelImage& pixels;
  // The fourth byte of each pixel is alpha; otherwise it is padding and the picture is opaque.
  bool hasAlpha = false;
  // Above 0.
  double dotsPerInch = 72;
};

// The compression quality of the lossy formats, 0 to 100.
inline constexpr int lossyQuality = 90;

// RGB, or RGB with alpha when the picture has it; an opaque picture of at most 256 colours as a
// palette of them. The density in a pHYs chunk in pixels per metre.
std::optional<std::vector<std::uint8_t>> encodePng(const Picture& picture);
// JFIF with its density in dots per inch. JPEG keeps no alpha: a picture with alpha shows on white.
std::optional<std::vector<std::uint8_t>> encodeJpeg(const Picture& picture);
// HEVC in a HEIF file, alpha kept; the density as the resolution of an EXIF block.
std::optional<std::vector<std::uint8_t>> encodeHeic(const Picture& picture);

// The EXIF block (a little-endian TIFF header and one directory) that carries a density: the X and
// Y resolution in dots per inch and the unit.
std::vector<std::uint8_t> exifResolution(double dotsPerInch);

}  // namespace quorvel::PictureEncoders
