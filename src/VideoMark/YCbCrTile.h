#pragma once
// The corner mark encoded once for one YCbCr kind: premultiplied luma and 4:2:0 chroma, so that the
// per-frame blend is integer work without divisions by alpha.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "VideoMark/YCbCrKind.h"

namespace quorvel {

struct YCbCrTile {
  // Box width x box height entries, row by row: the mark's alpha 0...255.
  std::vector<std::int32_t> alpha;
  // Alpha x the luma code of the mark's colour (8- or 10-bit code scale).
  std::vector<std::int32_t> luma;
  // (box width / 2) x (box height / 2) entries: the four alphas of each 2 x 2 block summed, 0...1020.
  std::vector<std::int32_t> chromaAlpha;
  // Over each 2 x 2 block, the sum of alpha x the Cb or Cr code.
  std::vector<std::int32_t> cb;
  std::vector<std::int32_t> cr;

  // Encodes premultiplied sRGB BGRA rows of `width` pixels without padding; a last odd row or column
  // takes part in the luma only.
  static YCbCrTile encoded(std::span<const std::uint8_t> bgra, std::int64_t width, std::int64_t height,
                           const YCbCrKind& kind);
  // A premultiplied red, green, blue (each 0...alpha) carried into the kind's primaries and transfer,
  // premultiplied again.
  static std::array<double, 3> converted(double red, double green, double blue, double alpha, const YCbCrKind& kind);

  bool operator==(const YCbCrTile&) const = default;
};

}  // namespace quorvel
