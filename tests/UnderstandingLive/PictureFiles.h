#pragma once
// Picture files made by the tests from pixels, in the formats the picture loader reads.
#include <cstdint>
#include <filesystem>
#include <string>

#include "Understanding/Pictures/PixelImage.h"

namespace quorvel::testing {

// The file's bytes. PNG keeps the fourth byte of each pixel as transparency; JPEG and HEIC drop it.
std::string pngBytes(const PixelImage& image);
std::string jpegBytes(const PixelImage& image);
std::string heicBytes(const PixelImage& image);

}  // namespace quorvel::testing
