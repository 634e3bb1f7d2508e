/*
 * Packs units into a byte string and reads them back. A record is a start followed by four floats,
 * each a 32-bit word with its lowest byte first whatever the machine, so append and at must agree
 * on this layout.
 */
#include "LibraryIndex/Text/IndexUnits.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace quorvel::IndexUnits {
namespace {

void appendWord(std::string& bytes, std::uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((word >> shift) & 0xff));
}

std::uint32_t wordAt(std::string_view bytes, std::size_t offset) {
  std::uint32_t word = 0;
  for (int i = 3; i >= 0; --i) {
    // Without the unsigned cast a byte of 0xff could widen to a negative number and set all the
    // higher bits.
    word = (word << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
  }
  return word;
}

// A double past the float range becomes an infinity, as the hardware rounds, rather than undefined
// behaviour.
float toFloat(double value) {
  constexpr double largest = std::numeric_limits<float>::max();
  if (value > largest) return std::numeric_limits<float>::infinity();
  if (value < -largest) return -std::numeric_limits<float>::infinity();
  // NaN fails both comparisons and stays NaN.
  return static_cast<float>(value);
}

}  // namespace

void append(std::string& units, std::int64_t start, const std::array<double, 4>& values) {
  // A start of -5 is stored as 0, and 5000000000 as 4294967295, instead of wrapping round.
  const std::int64_t clamped = std::clamp<std::int64_t>(start, 0, std::numeric_limits<std::uint32_t>::max());
  appendWord(units, static_cast<std::uint32_t>(clamped));
  for (double value : values) appendWord(units, std::bit_cast<std::uint32_t>(toFloat(value)));
}

std::size_t count(std::string_view units) { return units.size() / recordSize; }

// The index must be below count(units); it is not checked here.
Unit at(std::string_view units, std::size_t index) {
  const std::size_t offset = index * recordSize;
  Unit unit;
  unit.start = wordAt(units, offset);
  for (std::size_t i = 0; i < unit.values.size(); ++i)
    unit.values[i] = std::bit_cast<float>(wordAt(units, offset + 4 + 4 * i));
  return unit;
}

}  // namespace quorvel::IndexUnits
