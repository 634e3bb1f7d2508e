#pragma once
// How many tiles across and down a picture is cut into for reading its text. A picture whose longer
// side fits `largestWholeSide` is read whole; a larger one is cut by the layout given for large
// pictures, turned a quarter for a portrait picture.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace quorvel {

class TileLayout {
 public:
  // The longest side, in pixels, of a picture that is still read in one piece.
  static constexpr std::int64_t largestWholeSide = 2560;
  // Pixels by which a tile reaches into each neighbouring tile.
  static constexpr std::int64_t overlap = 96;
  // One tile: the picture itself.
  static const TileLayout whole;
  // Two columns in one row, for a picture too large to read whole.
  static const TileLayout large;

  // A count below 1 is raised to 1, so a layout always has at least one tile.
  constexpr TileLayout(std::int64_t columns, std::int64_t rows)
      : columns_(columns < 1 ? 1 : columns), rows_(rows < 1 ? 1 : rows) {}

  constexpr std::int64_t columns() const { return columns_; }
  constexpr std::int64_t rows() const { return rows_; }
  constexpr bool isWhole() const { return columns_ == 1 && rows_ == 1; }

  // `whole` for a picture no side of which exceeds `largestWholeSide`; otherwise `large` for a
  // landscape or square picture and `large` with columns and rows swapped for a portrait one.
  static TileLayout fitting(std::int64_t width, std::int64_t height, TileLayout large);

  bool operator==(const TileLayout&) const = default;

 private:
  std::int64_t columns_;
  std::int64_t rows_;
};

inline constexpr TileLayout TileLayout::whole{1, 1};
inline constexpr TileLayout TileLayout::large{2, 1};

}  // namespace quorvel

template <>
struct std::hash<quorvel::TileLayout> {
  std::size_t operator()(const quorvel::TileLayout& layout) const noexcept;
};
