#pragma once
// Cuts a picture into the overlapping tiles of a layout.
#include <cstdint>
#include <vector>

#include "Understanding/Text/TextTile.h"
#include "Understanding/Text/TileLayout.h"

namespace quorvel::TilePlan {

// Row by row from the top, left to right within a row; tile r × columns + c is in row r, column c.
// No tiles for a picture without pixels. A layout with more columns (rows) than the picture has
// pixels across (down) is reduced so that every cell is at least one pixel. Cell edges fall at
// ⌊width × c ÷ columns⌋ and ⌊height × r ÷ rows⌋; each rect reaches `overlap` pixels (none when
// negative) past its cell towards every neighbour, but never past the picture.
std::vector<TextTile> tiles(std::int64_t width, std::int64_t height, TileLayout layout, std::int64_t overlap);

}  // namespace quorvel::TilePlan
