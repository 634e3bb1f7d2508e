/*
 * Tells a picture's format from its leading bytes and hands the whole file to the decoder for that
 * format. Bytes of no known format are turned away before any decoder runs.
 */
#include <libheif/heif.h>

#include <algorithm>
#include <array>

#include "PictureFiles/PictureDecoders.h"

namespace quorvel::PictureDecoders {

// Each signature is compared only when there are enough bytes to hold it, so empty or short input
// gives nothing. HEIC is tried last, on at most 4096 bytes, which also keeps the length within an
// int.
std::optional<Format> formatOf(std::span<const std::uint8_t> bytes) {
  constexpr std::array<std::uint8_t, 8> pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  constexpr std::array<std::uint8_t, 3> jpegStart = {0xFF, 0xD8, 0xFF};
  if (bytes.size() >= pngSignature.size() && std::equal(pngSignature.begin(), pngSignature.end(), bytes.begin())) {
    return Format::png;
  }
  if (bytes.size() >= jpegStart.size() && std::equal(jpegStart.begin(), jpegStart.end(), bytes.begin())) {
    return Format::jpeg;
  }
  // The "ftyp" box and its brands; libheif knows which of them its decoders read.
  if (bytes.size() >= 12 &&
      heif_check_filetype(bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), 4096))) ==
          heif_filetype_yes_supported) {
    return Format::heic;
  }
  return std::nullopt;
}

std::optional<PixelImage> decode(std::span<const std::uint8_t> bytes, std::int64_t longerSideAtLeast) {
  const std::optional<Format> format = formatOf(bytes);
  if (!format) return std::nullopt;
  switch (*format) {
    case Format::png:
      return decodePng(bytes);
    case Format::jpeg:
      return decodeJpeg(bytes, longerSideAtLeast);
    case Format::heic:
      return decodeHeic(bytes);
  }
  return std::nullopt;
}

}  // namespace quorvel::PictureDecoders
