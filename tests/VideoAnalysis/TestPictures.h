#pragma once
// Pictures drawn by the tests, in the memory layouts the recorder hands to the analysis.
#include <cstdint>
#include <functional>
#include <vector>

#include "VideoAnalysis/PixelBufferView.h"

namespace quorvel::TestPictures {

struct Bgra {
  std::uint8_t blue, green, red, alpha;
};

// A BGRA picture whose rows are `padding` bytes longer than its pixels.
struct BgraPicture {
  std::int64_t width;
  std::int64_t height;
  std::int64_t bytesPerRow;
  std::vector<std::uint8_t> bytes;

  BgraPicture(std::int64_t width, std::int64_t height, const std::function<Bgra(std::int64_t, std::int64_t)>& colour,
              std::int64_t padding = 0);
  PixelBufferView view();
};

struct YCbCr {
  std::uint16_t y, cb, cr;
};

// Bi-planar 4:2:0 (8 or 10 bits, the latter in the upper bits of 16-bit words); chroma is taken from
// the top-left pixel of each 2 x 2 block.
struct BiPlanarPicture {
  std::uint32_t format;
  std::int64_t width;
  std::int64_t height;
  std::int64_t bytesPerSample;
  std::vector<std::uint8_t> luma;
  std::vector<std::uint8_t> chroma;

  BiPlanarPicture(std::uint32_t format, std::int64_t width, std::int64_t height,
                  const std::function<YCbCr(std::int64_t, std::int64_t)>& colour);
  PixelBufferView view();
  // The sample as stored (a 10-bit word is returned whole).
  std::uint16_t lumaAt(std::int64_t x, std::int64_t y) const;
  std::uint16_t chromaAt(std::int64_t pairX, std::int64_t pairY, int component) const;
};

}  // namespace quorvel::TestPictures
