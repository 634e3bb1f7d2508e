/*
 * Finds the pre-rendered tile of a layout by its mark height, in the glyph or the text table, and
 * decodes it. The layout's box gives the expected pixel count, so an entry of another size yields
 * nothing, as does a height without an entry.
 */
#include "VideoMark/ClipMarkTiles.h"

#include <algorithm>

#include "VideoMark/ClipMarkTileCodec.h"

namespace quorvel::ClipMarkTiles {
namespace {

std::vector<std::int64_t> evenHeights(std::int64_t from, std::int64_t to) {
  std::vector<std::int64_t> heights;
  for (std::int64_t height = from; height <= to; height += 2) heights.push_back(height);
  return heights;
}

}  // namespace

const std::vector<std::int64_t>& textHeights() {
  static const std::vector<std::int64_t> heights = evenHeights(16, 40);
  return heights;
}

const std::vector<std::int64_t>& glyphHeights() {
  // Glyph heights start at 2 because the layout shrinks the box in pictures below 16 pixels; text
  // needs a shorter side of 360 and so never goes below 16.
  static const std::vector<std::int64_t> heights = evenHeights(2, 40);
  return heights;
}

std::optional<std::vector<std::uint8_t>> tile(const ClipMarkLayout& layout) {
  const std::span<const TableEntry> table = layout.glyphOnly ? glyphTable() : textTable();
  const auto entry = std::find_if(table.begin(), table.end(), [&](const TableEntry& e) { return e.h == layout.h; });
  if (entry == table.end()) return std::nullopt;
  return ClipMarkTileCodec::decode(entry->text, layout.box.width * layout.box.height);
}

}  // namespace quorvel::ClipMarkTiles
