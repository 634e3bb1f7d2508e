#include "PictureFiles/PictureDensity.h"

#include <libheif/heif.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "PictureFiles/PictureDecoders.h"

namespace quorvel::PictureDensity {
namespace {

constexpr double centimetresPerInch = 2.54;
// Far more than a resolution needs; a larger block is not read.
constexpr std::size_t largestExifBytes = std::size_t{1} << 20;

std::uint16_t bigEndianShort(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

std::optional<double> perInch(double density, int unit, int inchUnit, int centimetreUnit) {
  if (!(density > 0)) return std::nullopt;
  if (unit == inchUnit) return density;
  if (unit == centimetreUnit) return density * centimetresPerInch;
  return std::nullopt;
}

// The JFIF segment (APP0) among the segments before the picture data.
std::optional<double> jfifDensity(std::span<const std::uint8_t> bytes) {
  std::size_t at = 2;
  while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
    const std::uint8_t marker = bytes[at + 1];
    const std::size_t length = bigEndianShort(bytes, at + 2);
    // Start of scan: the picture data begins.
    if (marker == 0xDA || length < 2 || at + 2 + length > bytes.size()) return std::nullopt;
    const auto segment = bytes.subspan(at + 4, length - 2);
    constexpr std::array<std::uint8_t, 5> jfif{'J', 'F', 'I', 'F', 0};
    if (marker == 0xE0 && segment.size() >= 12 && std::equal(jfif.begin(), jfif.end(), segment.begin())) {
      return perInch(bigEndianShort(segment, 8), segment[7], 1, 2);
    }
    at += 2 + length;
  }
  return std::nullopt;
}

// The X resolution and its unit in the first directory of a TIFF structure.
std::optional<double> tiffDensity(std::span<const std::uint8_t> tiff) {
  if (tiff.size() < 8) return std::nullopt;
  const bool little = tiff[0] == 'I' && tiff[1] == 'I';
  if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return std::nullopt;
  const auto number = [&](std::size_t at, int size) -> std::optional<std::uint32_t> {
    if (at + static_cast<std::size_t>(size) > tiff.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (int index = 0; index < size; ++index) {
      const std::uint32_t byte = tiff[at + static_cast<std::size_t>(little ? size - 1 - index : index)];
      value = (value << 8) | byte;
    }
    return value;
  };
  const auto directory = number(4, 4);
  const auto count = directory ? number(*directory, 2) : std::nullopt;
  if (!count) return std::nullopt;
  std::optional<double> resolution;
  int unit = 2;
  for (std::uint32_t entry = 0; entry < *count; ++entry) {
    const std::size_t at = *directory + 2 + std::size_t{12} * entry;
    const auto tag = number(at, 2);
    if (!tag) return std::nullopt;
    if (*tag == 0x011A) {
      const auto offset = number(at + 8, 4);
      const auto numerator = offset ? number(*offset, 4) : std::nullopt;
      const auto denominator = offset ? number(*offset + 4, 4) : std::nullopt;
      if (numerator && denominator && *denominator != 0) resolution = double(*numerator) / *denominator;
    } else if (*tag == 0x0128) {
      const auto value = number(at + 8, 2);
      if (value) unit = static_cast<int>(*value);
    }
  }
  return resolution ? perInch(*resolution, unit, 2, 3) : std::nullopt;
}

struct ContextRelease {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};

// The EXIF block of the primary picture, which starts with the offset of its TIFF structure.
std::optional<double> heicDensity(std::span<const std::uint8_t> bytes) {
  const std::unique_ptr<heif_context, ContextRelease> context(heif_context_alloc());
  if (!context || heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr).code !=
                      heif_error_Ok) {
    return std::nullopt;
  }
  heif_image_handle* primary = nullptr;
  if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok) return std::nullopt;
  const std::unique_ptr<heif_image_handle, HandleRelease> handle(primary);
  heif_item_id block = 0;
  if (heif_image_handle_get_list_of_metadata_block_IDs(primary, "Exif", &block, 1) != 1) return std::nullopt;
  const std::size_t size = heif_image_handle_get_metadata_size(primary, block);
  if (size < 4 || size > largestExifBytes) return std::nullopt;
  std::vector<std::uint8_t> exif(size);
  if (heif_image_handle_get_metadata(primary, block, exif.data()).code != heif_error_Ok) return std::nullopt;
  const std::size_t offset =
      (std::size_t{exif[0]} << 24) | (std::size_t{exif[1]} << 16) | (std::size_t{exif[2]} << 8) | exif[3];
  if (offset > size - 4) return std::nullopt;
  return tiffDensity(std::span(exif).subspan(4 + offset));
}

}  // namespace

std::optional<double> dotsPerInch(std::span<const std::uint8_t> bytes) {
  switch (PictureDecoders::formatOf(bytes).value_or(PictureDecoders::Format::png)) {
    case PictureDecoders::Format::jpeg:
      return jfifDensity(bytes);
    case PictureDecoders::Format::heic:
      return heicDensity(bytes);
    case PictureDecoders::Format::png:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace quorvel::PictureDensity
