#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <optional>
#include <vector>

#include "PictureFiles/PictureEncoders.h"
#include "PictureFiles/PictureLimits.h"

namespace quorvel::PictureEncoders {
namespace {

// Chosen on screens of four kinds (a desktop over a photograph, a page of text, a photograph, a flat
// interface) and photos from smooth to grainy; bench/ measures it. A screen of at most 256 colours
// (text, flat interfaces) is written as a palette of them and one byte per pixel: unfiltered indices
// come within a few per cent of the smallest files and take about as long as unfiltered RGB at level 3.
// Any other picture keeps its colours and lets libpng choose a row filter for each row. Both go out at
// level 6: the levels below it match without looking one byte ahead, which grain hides but a smooth
// photo or a gradient shows, at up to 1.4 times the size that level 7 gives; level 6 stays within a few
// per cent of it on the photos measured, at about two thirds of its time.
constexpr int compressionLevel = 6;
constexpr int paletteRowFilter = PNG_FILTER_NONE;
constexpr int colourRowFilters = PNG_ALL_FILTERS;
constexpr std::size_t largestPalette = 256;

// An opaque picture as the index of each pixel's colour in `colours`.
struct IndexedPixels {
  std::vector<png_color> colours;
  std::vector<std::uint8_t> indices;
};

// Nothing once a 257th colour turns up, which a photograph does within its first row. Runs of one
// colour skip the lookup.
std::optional<IndexedPixels> indexedPixels(const PixelImage& pixels) {
  constexpr std::size_t slots = 1024;
  constexpr std::uint32_t emptySlot = 0xFFFFFFFF;
  std::vector<std::uint32_t> keys(slots, emptySlot);
  std::vector<std::uint8_t> slotIndex(slots);
  IndexedPixels indexed;
  indexed.indices.resize(static_cast<std::size_t>(pixels.width * pixels.height));
  const std::uint8_t* bytes = pixels.bgra.bytes().data();
  std::uint8_t* index = indexed.indices.data();
  std::uint32_t lastColour = emptySlot;
  std::uint8_t lastIndex = 0;
  for (std::int64_t row = 0; row < pixels.height; ++row) {
    const std::uint8_t* pixel = bytes + row * pixels.bytesPerRow;
    for (std::int64_t column = 0; column < pixels.width; ++column, pixel += 4, ++index) {
      const std::uint32_t colour =
          std::uint32_t{pixel[0]} | std::uint32_t{pixel[1]} << 8 | std::uint32_t{pixel[2]} << 16;
      if (colour != lastColour) {
        std::size_t slot = (colour * 2654435761U) >> 22;
        while (keys[slot] != emptySlot && keys[slot] != colour) slot = (slot + 1) % slots;
        if (keys[slot] == emptySlot) {
          if (indexed.colours.size() == largestPalette) return std::nullopt;
          keys[slot] = colour;
          slotIndex[slot] = static_cast<std::uint8_t>(indexed.colours.size());
          indexed.colours.push_back(png_color{pixel[2], pixel[1], pixel[0]});
        }
        lastColour = colour;
        lastIndex = slotIndex[slot];
      }
      *index = lastIndex;
    }
  }
  return indexed;
}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

// Every libpng call that can fail lives here, so that its long jump back to the setjmp crosses no
// object with a destructor. `palette` when the picture is written as indices into one.
bool write(png_structp png, png_infop info, const Picture& picture, const IndexedPixels* palette,
           std::vector<std::uint8_t>& out, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, appendBytes, noFlush);
  png_set_compression_level(png, compressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, palette != nullptr ? paletteRowFilter : colourRowFilters);
  const int colourType = palette != nullptr  ? PNG_COLOR_TYPE_PALETTE
                         : picture.hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA
                                            : PNG_COLOR_TYPE_RGB;
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.pixels.width),
               static_cast<png_uint_32>(picture.pixels.height), 8, colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (palette != nullptr) {
    png_set_PLTE(png, info, palette->colours.data(), static_cast<int>(palette->colours.size()));
  }
  const auto perMetre = static_cast<png_uint_32>(std::lround(picture.dotsPerInch / 0.0254));
  png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  if (palette == nullptr) {
    png_set_bgr(png);
    // The padding byte is dropped on the way out.
    if (!picture.hasAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
  }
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
  const std::optional<IndexedPixels> palette = picture.hasAlpha ? std::nullopt : indexedPixels(pixels);
  std::vector<png_bytep> rows(static_cast<std::size_t>(pixels.height));
  // libpng only reads the rows, but its interface is not const.
  auto* first = palette ? const_cast<std::uint8_t*>(palette->indices.data())
                        : const_cast<std::uint8_t*>(pixels.bgra.bytes().data());
  const auto rowBytes = static_cast<std::size_t>(palette ? pixels.width : pixels.bytesPerRow);
  for (std::size_t row = 0; row < rows.size(); ++row) rows[row] = first + row * rowBytes;

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(pixels.width * pixels.height));
  const bool written = info != nullptr && write(png, info, picture, palette ? &*palette : nullptr, out, rows);
  png_destroy_write_struct(&png, &info);
  if (!written) return std::nullopt;
  return out;
}

}  // namespace quorvel::PictureEncoders
