/*
 * Writes numbers byte by byte with shifts, so the result does not depend on the machine's own byte
 * order.
 */
#pragma once
// Little- and big-endian numbers in byte buffers, for the sound-file headers.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvel::ByteFields {

// Appends the view at whatever length it has, with no padding or cutting to four.
inline void appendText(std::vector<std::uint8_t>& bytes, std::string_view fourCharacters) {
  for (char character : fourCharacters) bytes.push_back(static_cast<std::uint8_t>(character));
}

// Width is at most 8 bytes; higher bytes of the value are dropped. 0x1234 at width 2 gives 34 12.
inline void appendLittle(std::vector<std::uint8_t>& bytes, std::uint64_t value, int width) {
  for (int index = 0; index < width; ++index) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * index)));
}

// The same value gives 12 34 here.
inline void appendBig(std::vector<std::uint8_t>& bytes, std::uint64_t value, int width) {
  for (int index = width - 1; index >= 0; --index) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * index)));
}

// The caller makes sure that width bytes can be read.
inline std::uint64_t little(const std::uint8_t* bytes, int width) {
  std::uint64_t value = 0;
  for (int index = width - 1; index >= 0; --index) value = (value << 8) | bytes[index];
  return value;
}

}  // namespace quorvel::ByteFields
