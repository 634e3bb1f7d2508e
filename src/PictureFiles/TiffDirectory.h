#pragma once
// The first directory of a TIFF structure, the body of a picture's EXIF block, read from untrusted
// bytes: every offset is checked, and a value that does not fit the bytes is no value.
#include <cstdint>
#include <optional>
#include <span>

namespace quorvel {

class TiffDirectory {
 public:
  // Nothing when the bytes do not start a TIFF structure or its first directory lies outside them.
  static std::optional<TiffDirectory> first(std::span<const std::uint8_t> tiff);

  // The value of a SHORT entry, held in the entry itself.
  std::optional<std::uint32_t> shortValue(std::uint16_t tag) const;
  // The value of a RATIONAL entry; nothing for a zero denominator.
  std::optional<double> rationalValue(std::uint16_t tag) const;

 private:
  TiffDirectory(std::span<const std::uint8_t> tiff, bool littleEndian, std::uint32_t offset, std::uint32_t count);

  std::optional<std::uint32_t> number(std::size_t at, int size) const;
  // Where the entry of `tag` starts.
  std::optional<std::size_t> entry(std::uint16_t tag) const;

  std::span<const std::uint8_t> tiff_;
  bool littleEndian_;
  std::uint32_t offset_;
  std::uint32_t count_;
};

}  // namespace quorvel
