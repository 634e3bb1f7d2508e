/*
 * Draws test pictures from a colour function into raw memory, either as BGRA rows with optional
 * padding or as separate luma and chroma planes. The views point into the vectors of the picture,
 * so a picture must outlive its views and its vectors must not be resized meanwhile. The read
 * functions use the same offsets as the drawing code, so tests can compare single stored samples.
 */
#include "TestPictures.h"

#include <cstring>

namespace quorvel::TestPictures {
namespace {

bool isTenBit(std::uint32_t format) {
  return format == PixelFormat::videoRange420TenBit || format == PixelFormat::fullRange420TenBit;
}

void store(std::uint8_t* at, std::uint16_t value, std::int64_t bytesPerSample) {
  if (bytesPerSample == 1) {
    *at = static_cast<std::uint8_t>(value);
  } else {
    // The low byte goes first whatever the byte order of the machine, and load() reverses this:
    // 0x1234 is stored as 0x34, 0x12. The value is not shifted, so a 10-bit colour must already
    // sit in the upper bits.
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>(value >> 8);
  }
}

std::uint16_t load(const std::uint8_t* at, std::int64_t bytesPerSample) {
  return bytesPerSample == 1 ? *at : static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

}  // namespace

// Members are initialised in the order the struct declares them, so bytesPerRow must stay declared
// before bytes, whose size depends on it. Padding keeps the fill value 0xEE: with width 3 and
// padding 4, a row has 12 pixel bytes and then four of 0xEE.
BgraPicture::BgraPicture(std::int64_t width, std::int64_t height,
                         const std::function<Bgra(std::int64_t, std::int64_t)>& colour, std::int64_t padding)
    : width(width),
      height(height),
      bytesPerRow(4 * width + padding),
      bytes(static_cast<std::size_t>(bytesPerRow * height), 0xEE) {
  for (std::int64_t y = 0; y < height; ++y) {
    for (std::int64_t x = 0; x < width; ++x) {
      const Bgra pixel = colour(x, y);
      // The struct holds four single bytes in the order blue, green, red, alpha, so it can be
      // copied as it is.
      std::memcpy(&bytes[static_cast<std::size_t>(y * bytesPerRow + 4 * x)], &pixel, 4);
    }
  }
}

PixelBufferView BgraPicture::view() {
  PixelBufferView view{
      .pixelFormat = PixelFormat::bgra, .width = width, .height = height, .planeCount = 1, .colourTags = {}};
  view.planes[0] = {bytes.data(), width, height, bytesPerRow, static_cast<std::int64_t>(bytes.size())};
  return view;
}

// Chroma sizes are rounded up so that odd edges get a pair too: a 5 x 3 picture has 3 x 2 pairs,
// 12 bytes at one byte per sample.
BiPlanarPicture::BiPlanarPicture(std::uint32_t format, std::int64_t width, std::int64_t height,
                                 const std::function<YCbCr(std::int64_t, std::int64_t)>& colour)
    : format(format),
      width(width),
      height(height),
      bytesPerSample(isTenBit(format) ? 2 : 1),
      luma(static_cast<std::size_t>(width * height * bytesPerSample)),
      chroma(static_cast<std::size_t>(((width + 1) / 2) * ((height + 1) / 2) * 2 * bytesPerSample)) {
  for (std::int64_t y = 0; y < height; ++y) {
    for (std::int64_t x = 0; x < width; ++x) {
      const YCbCr sample = colour(x, y);
      store(&luma[static_cast<std::size_t>((y * width + x) * bytesPerSample)], sample.y, bytesPerSample);
      if (x % 2 == 0 && y % 2 == 0) {
        // In a picture 5 wide, pixel (4, 2) belongs to pair 1 * 3 + 2 = 5.
        const std::int64_t pair = (y / 2) * ((width + 1) / 2) + x / 2;
        store(&chroma[static_cast<std::size_t>(2 * pair * bytesPerSample)], sample.cb, bytesPerSample);
        store(&chroma[static_cast<std::size_t>((2 * pair + 1) * bytesPerSample)], sample.cr, bytesPerSample);
      }
    }
  }
}

PixelBufferView BiPlanarPicture::view() {
  PixelBufferView view{.pixelFormat = format, .width = width, .height = height, .planeCount = 2, .colourTags = {}};
  view.planes[0] = {luma.data(), width, height, width * bytesPerSample, static_cast<std::int64_t>(luma.size())};
  // Width counts pairs while the row length counts bytes, two samples for each pair.
  view.planes[1] = {chroma.data(), (width + 1) / 2, (height + 1) / 2, ((width + 1) / 2) * 2 * bytesPerSample,
                    static_cast<std::int64_t>(chroma.size())};
  return view;
}

std::uint16_t BiPlanarPicture::lumaAt(std::int64_t x, std::int64_t y) const {
  return load(&luma[static_cast<std::size_t>((y * width + x) * bytesPerSample)], bytesPerSample);
}

// Coordinates count pairs, not pixels; component 0 is cb and 1 is cr.
std::uint16_t BiPlanarPicture::chromaAt(std::int64_t pairX, std::int64_t pairY, int component) const {
  const std::int64_t pair = pairY * ((width + 1) / 2) + pairX;
  return load(&chroma[static_cast<std::size_t>((2 * pair + component) * bytesPerSample)], bytesPerSample);
}

}  // namespace quorvel::TestPictures
