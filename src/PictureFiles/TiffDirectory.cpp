/*
 * Looks up values by tag in the first directory of a TIFF structure. `first` settles the byte
 * order, then the directory's offset and entry count; the lookups scan the entries with `entry`
 * and fetch bytes through `number`, which does the bounds check for them all. The object keeps a
 * view, so the bytes must outlive it.
 */
#include "PictureFiles/TiffDirectory.h"

namespace quorvel {

std::optional<TiffDirectory> TiffDirectory::first(std::span<const std::uint8_t> tiff) {
  if (tiff.size() < 8) return std::nullopt;
  const bool little = tiff[0] == 'I' && tiff[1] == 'I';
  if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return std::nullopt;
  // A stand-by directory without entries, so that `number` can read the header in the byte order
  // just found.
  const TiffDirectory header(tiff, little, 0, 0);
  const auto offset = header.number(4, 4);
  const auto count = offset ? header.number(*offset, 2) : std::nullopt;
  if (!count) return std::nullopt;
  return TiffDirectory(tiff, little, *offset, *count);
}

TiffDirectory::TiffDirectory(std::span<const std::uint8_t> tiff, bool littleEndian, std::uint32_t offset,
                             std::uint32_t count)
    : tiff_(tiff), littleEndian_(littleEndian), offset_(offset), count_(count) {}

std::optional<std::uint32_t> TiffDirectory::number(std::size_t at, int size) const {
  // Subtracts instead of adding `size` to `at`, since a sum could wrap round and pass.
  if (at > tiff_.size() || tiff_.size() - at < static_cast<std::size_t>(size)) return std::nullopt;
  std::uint32_t value = 0;
  for (int index = 0; index < size; ++index) {
    // Most significant byte first: little-endian 34 12 is taken as 12, then 34, giving 0x1234.
    const std::uint32_t byte = tiff_[at + static_cast<std::size_t>(littleEndian_ ? size - 1 - index : index)];
    value = (value << 8) | byte;
  }
  return value;
}

std::optional<std::size_t> TiffDirectory::entry(std::uint16_t tag) const {
  for (std::uint32_t index = 0; index < count_; ++index) {
    // Entries of 12 bytes follow the 2-byte count: with the directory at 8, entry 1 starts at 22.
    const std::size_t at = std::size_t{offset_} + 2 + std::size_t{12} * index;
    const auto found = number(at, 2);
    // Also ends the scan early when the count promises more entries than the bytes hold.
    if (!found) return std::nullopt;
    if (*found == tag) return at;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> TiffDirectory::shortValue(std::uint16_t tag) const {
  const auto at = entry(tag);
  return at ? number(*at + 8, 2) : std::nullopt;
}

std::optional<double> TiffDirectory::rationalValue(std::uint16_t tag) const {
  const auto at = entry(tag);
  const auto offset = at ? number(*at + 8, 4) : std::nullopt;
  const auto numerator = offset ? number(*offset, 4) : std::nullopt;
  // Widened before adding, so an offset near the 32-bit limit does not wrap to the start.
  const auto denominator = offset ? number(std::size_t{*offset} + 4, 4) : std::nullopt;
  if (!numerator || !denominator || *denominator == 0) return std::nullopt;
  return static_cast<double>(*numerator) / *denominator;
}

}  // namespace quorvel
