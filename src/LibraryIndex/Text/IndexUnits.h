#pragma once
// The places of a full-text row's pieces: one record of 20 little-endian bytes per piece, in text
// order, with neither header nor count. A record holds the piece's start (UTF-8 bytes from the start
// of the text, unsigned 32-bit) and four 32-bit floats: a word's or line's box (x, y, width, height)
// for screenshot text; start and duration of a spoken word; start and end of a shown line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::IndexUnits {

inline constexpr std::size_t recordSize = 20;

struct Unit {
  std::uint32_t start = 0;
  std::array<float, 4> values{};
};

// Appends one record; the start is clamped to 0 through 4294967295, the values are rounded to floats.
void append(std::string& units, std::int64_t start, const std::array<double, 4>& values);

// Whole records only; a trailing partial record does not count.
std::size_t count(std::string_view units);
// The record at `index`, which must be below count(units).
Unit at(std::string_view units, std::size_t index);

}  // namespace quorvel::IndexUnits
