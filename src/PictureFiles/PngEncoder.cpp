#include <png.h>

#include <cmath>
#include <csetjmp>

#include "PictureFiles/PictureEncoders.h"
#include "PictureFiles/PictureLimits.h"

namespace quorvel::PictureEncoders {
namespace {

// Screen content (flat colours, text on plain backgrounds) compresses within a tenth of libpng's
// defaults at a low level without row filters, in about a third of the time; bench/ measures it.
constexpr int compressionLevel = 3;
constexpr int rowFilter = PNG_FILTER_NONE;

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

// Every libpng call that can fail lives here, so that its long jump back to the setjmp crosses no
// object with a destructor.
bool write(png_structp png, png_infop info, const Picture& picture, std::vector<std::uint8_t>& out,
           std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, appendBytes, noFlush);
  png_set_compression_level(png, compressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, rowFilter);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.pixels.width),
               static_cast<png_uint_32>(picture.pixels.height), 8,
               picture.hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  const auto perMetre = static_cast<png_uint_32>(std::lround(picture.dotsPerInch / 0.0254));
  png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  png_set_bgr(png);
  // The padding byte is dropped on the way out.
  if (!picture.hasAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodePng(const Picture& picture) {
  const PixelImage& pixels = picture.pixels;
  if (!pixels.isValid() || !PictureLimits::allows(pixels.width, pixels.height) || !(picture.dotsPerInch > 0)) {
    return std::nullopt;
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(pixels.height));
  // libpng only reads the rows, but its interface is not const.
  auto* first = const_cast<std::uint8_t*>(pixels.bgra.bytes().data());
  for (std::size_t row = 0; row < rows.size(); ++row) rows[row] = first + row * pixels.bytesPerRow;

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(pixels.width * pixels.height));
  const bool written = info != nullptr && write(png, info, picture, out, rows);
  png_destroy_write_struct(&png, &info);
  if (!written) return std::nullopt;
  return out;
}

}  // namespace quorvel::PictureEncoders
