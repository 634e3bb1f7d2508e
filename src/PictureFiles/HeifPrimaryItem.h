#pragma once
// The primary picture of a HEIF file as its boxes declare it, read before any decoder sees the file:
// its item type, and for a picture put together from others (a grid of tiles, an overlay) the size of
// the canvas that decoding makes whole before the first tile. That size is the grid's or overlay's own
// field, which libheif trusts over the size property its image handle reports.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quorvel::HeifPrimaryItem {

struct Canvas {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// How the HEVC pictures of the file are coded, the most demanding over all of them: chroma_format_idc
// (0 monochrome, 1 4:2:0, 2 4:2:2, 3 4:4:4) and the bit depth.
struct Sampling {
  int chromaFormat = 3;
  int bitDepth = 16;
};

struct Item {
  std::string type;
  // A grid's or an overlay's canvas; nothing for a coded picture.
  std::optional<Canvas> canvas;
  // A grid's tiles; 0 otherwise.
  std::int64_t tiles = 0;
  // Nothing where a picture is coded otherwise than in HEVC.
  std::optional<Sampling> sampling;
};

// Nothing when the boxes are malformed or the primary item or its data cannot be found.
std::optional<Item> read(std::span<const std::uint8_t> bytes);

}  // namespace quorvel::HeifPrimaryItem
