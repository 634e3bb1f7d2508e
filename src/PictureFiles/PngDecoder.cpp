/*
 * Both public decoders go through one function that reads the header, checks the size, and only
 * then allocates and reads the pixels. They differ in whether transparency is blended onto white
 * or kept for the caller.
 */
#include <png.h>

#include <utility>
#include <vector>

#include "PictureFiles/OpaquePixels.h"
#include "PictureFiles/PictureDecoders.h"
#include "PictureFiles/PictureLimits.h"

namespace quorvel::PictureDecoders {
namespace {

// libpng's simplified reader: it converts every colour type, bit depth and gamma to 8-bit sRGB and
// keeps its warnings to itself.
std::optional<TransparentPixels> decodePngPixels(std::span<const std::uint8_t> bytes, bool ontoWhite) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  if (!PictureLimits::allows(image.width, image.height)) {
    // Leaving before png_image_finish_read means that libpng's memory must be freed here.
    png_image_free(&image);
    return std::nullopt;
  }
  // Taken before the next line overwrites the file's own format with the one asked for.
  const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_BGRA;
  const auto width = static_cast<std::int64_t>(image.width);
  const auto height = static_cast<std::int64_t>(image.height);
  // Sized for packed rows, which is what the row stride of 0 below asks libpng for.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(4 * width * height));
  // Frees what libpng holds, also on failure.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return std::nullopt;
  if (ontoWhite && hasAlpha) OpaquePixels::composeOntoWhite(pixels);
  // Once blended onto white the pixels are opaque, so hasAlpha is then false even for a
  // transparent file.
  return TransparentPixels{PixelImage{width, height, 4 * width, PixelBytes(std::move(pixels))}, hasAlpha && !ontoWhite};
}

}  // namespace

std::optional<PixelImage> decodePng(std::span<const std::uint8_t> bytes) {
  std::optional<TransparentPixels> decoded = decodePngPixels(bytes, true);
  if (!decoded) return std::nullopt;
  return std::move(decoded->pixels);
}

std::optional<TransparentPixels> decodePngKeepingAlpha(std::span<const std::uint8_t> bytes) {
  return decodePngPixels(bytes, false);
}

}  // namespace quorvel::PictureDecoders
