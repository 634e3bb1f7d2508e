/*
 * Picks a reader by the file's leading bytes and brings the density it finds to dots per inch.
 * JPEG and HEIC values go through perInch, the HEIC one by way of the TIFF structure inside its
 * EXIF block; a PNG is converted on its own from pixels per metre. A missing block, an unknown
 * unit or a structure cut short ends in no density.
 */
#include "PictureFiles/PictureDensity.h"

#include <libheif/heif.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "PictureFiles/JpegSegments.h"
#include "PictureFiles/PictureDecoders.h"
#include "PictureFiles/TiffDirectory.h"

namespace quorvel::PictureDensity {
namespace {

constexpr double centimetresPerInch = 2.54;
// Far more than a resolution needs; a larger block is not read.
constexpr std::size_t largestExifBytes = std::size_t{1} << 20;

// Unit codes differ by format, so the caller passes its own: inch and centimetre are 1 and 2 in
// JFIF, 2 and 3 in TIFF. 118 per centimetre gives 118 * 2.54 = 299.72.
std::optional<double> perInch(std::optional<double> density, std::uint32_t unit, std::uint32_t inchUnit,
                              std::uint32_t centimetreUnit) {
  // Written as a negation so that a NaN is refused too.
  if (!density || !(*density > 0)) return std::nullopt;
  if (unit == inchUnit) return *density;
  if (unit == centimetreUnit) return *density * centimetresPerInch;
  return std::nullopt;
}

// The JFIF segment (APP0): its unit, then its horizontal density.
std::optional<double> jfifDensity(std::span<const std::uint8_t> bytes) {
  const auto segment = JpegSegments::find(bytes, 0xE0, std::string_view("JFIF\0", 5));
  // Indexes count from behind the identifier: two version bytes, the unit, then two bytes for each
  // density, 7 in all.
  if (!segment || segment->size() < 7) return std::nullopt;
  return perInch(((*segment)[3] << 8) | (*segment)[4], (*segment)[2], 1, 2);
}

// The X resolution and its unit (inches unless stated) in the first directory of a TIFF structure.
std::optional<double> tiffDensity(std::span<const std::uint8_t> tiff) {
  const std::optional<TiffDirectory> directory = TiffDirectory::first(tiff);
  if (!directory) return std::nullopt;
  return perInch(directory->rationalValue(0x011A), directory->shortValue(0x0128).value_or(2), 2, 3);
}

std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
         bytes[at + 3];
}

// The pHYs chunk, which comes before the first IDAT when there is one: pixels per metre in its unit 1;
// unit 0 states an aspect ratio only.
std::optional<double> pngDensity(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t signatureBytes = 8;
  constexpr std::size_t chunkFrameBytes = 12;  // length, type and check sum
  constexpr std::size_t physBytes = 9;
  constexpr double metresPerInch = 0.0254;
  std::size_t at = signatureBytes;
  // Testing `at` first keeps the subtraction from wrapping when the file is shorter than the
  // signature.
  while (at <= bytes.size() && bytes.size() - at >= chunkFrameBytes) {
    const std::size_t length = bigEndian32(bytes, at);
    const std::string_view type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
    // The length comes from the file, so it is held against what remains after this chunk's frame;
    // past this line the chunk's data and the step to the next chunk stay inside `bytes`.
    if (type == "IDAT" || type == "IEND" || length > bytes.size() - at - chunkFrameBytes) return std::nullopt;
    if (type == "pHYs") {
      // The data starts at `at` + 8 with two 4-byte densities, which puts the unit at `at` + 16.
      if (length != physBytes || bytes[at + 16] != 1) return std::nullopt;
      const std::uint32_t perMetre = bigEndian32(bytes, at + 8);
      if (perMetre == 0) return std::nullopt;
      // 2835 per metre gives 2835 * 0.0254 = 72.009.
      return perMetre * metresPerInch;
    }
    at += chunkFrameBytes + length;
  }
  return std::nullopt;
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
  // libheif goes on pointing into `bytes`, so they must outlive the context, which is freed on
  // return.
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
  // `size` is at least 4 here, so the subtraction cannot wrap. With 20 bytes an offset of 16
  // passes and leaves an empty span; 17 is refused.
  if (offset > size - 4) return std::nullopt;
  return tiffDensity(std::span(exif).subspan(4 + offset));
}

}  // namespace

std::optional<double> dotsPerInch(std::span<const std::uint8_t> bytes) {
  // Unknown bytes borrow the png case, where formatOf is asked again to tell them from a real PNG.
  switch (PictureDecoders::formatOf(bytes).value_or(PictureDecoders::Format::png)) {
    case PictureDecoders::Format::jpeg:
      return jfifDensity(bytes);
    case PictureDecoders::Format::heic:
      return heicDensity(bytes);
    case PictureDecoders::Format::png:
      if (PictureDecoders::formatOf(bytes)) return pngDensity(bytes);
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace quorvel::PictureDensity
