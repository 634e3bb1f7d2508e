#include <libheif/heif.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "PictureFiles/HeifPrimaryItem.h"
#include "PictureFiles/OpaquePixels.h"
#include "PictureFiles/PictureDecoders.h"
#include "PictureFiles/PictureLimits.h"

namespace quorvel::PictureDecoders {
namespace {

struct ContextRelease {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease {
  void operator()(heif_image* image) const { heif_image_release(image); }
};

// What libheif and its decoder hold beside the BGRA pixels. A coded picture is held twice in its
// planes, as the decoder's own frame and as libheif's copy; a canvas put together from tiles once, beside
// the one tile being decoded, held twice, and an overlay's canvas beside a picture of up to its size. An
// alpha plane counts as coded as the colour, and a picture not in HEVC as coded in full 16-bit planes:
// the handle tells neither. A bit depth above 8 passes through 16-bit RGBA on its way to 8 bits.
std::int64_t decoderBytes(const HeifPrimaryItem::Item& item, const HeifPrimaryItem::Canvas& canvas, bool hasAlpha) {
  const HeifPrimaryItem::Sampling sampling = item.sampling.value_or(HeifPrimaryItem::Sampling{});
  const bool deep = sampling.bitDepth > 8;
  // Bytes of a pixel's planes, in halves: one plane, or a full one beside two a quarter, half or whole
  // its size.
  constexpr std::int64_t halvesByChromaFormat[] = {2, 3, 4, 6};
  const std::int64_t halves = halvesByChromaFormat[sampling.chromaFormat] * (deep ? 2 : 1) * (hasAlpha ? 2 : 1);
  const std::int64_t pixels = canvas.width * canvas.height;
  std::int64_t planeHalves = 2 * halves * pixels;
  if (item.type == "grid") {
    const std::int64_t tiles = std::max<std::int64_t>(item.tiles, 1);
    planeHalves = halves * pixels + 2 * halves * ((pixels + tiles - 1) / tiles);
  } else if (item.type == "iovl") {
    planeHalves = 3 * halves * pixels;
  }
  return planeHalves / 2 + (deep ? 8 * pixels : 0);
}

// Decodes the primary picture and turns libheif's own RGBA buffer into BGRA where it lies, so that a
// large picture is never held twice; the picture keeps libheif's image alive.
std::optional<TransparentPixels> decodeHeicInPlace(std::span<const std::uint8_t> bytes, bool ontoWhite) {
  // libheif makes a grid's or an overlay's canvas at the size the grid or overlay gives, whatever size
  // the picture's handle reports: that one is counted.
  const std::optional<HeifPrimaryItem::Item> item = HeifPrimaryItem::read(bytes);
  if (!item) return std::nullopt;
  const std::unique_ptr<heif_context, ContextRelease> context(heif_context_alloc());
  if (!context) return std::nullopt;
  heif_context_set_maximum_image_size_limit(context.get(), static_cast<int>(PictureLimits::largestSide));
  // Tiles one at a time, on this thread: the count below holds one tile's decoding at once.
  heif_context_set_max_decoding_threads(context.get(), 0);
  if (heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr).code !=
      heif_error_Ok) {
    return std::nullopt;
  }
  heif_image_handle* primary = nullptr;
  if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok) return std::nullopt;
  const std::unique_ptr<heif_image_handle, HandleRelease> handle(primary);
  const HeifPrimaryItem::Canvas canvas = item->canvas.value_or(
      HeifPrimaryItem::Canvas{heif_image_handle_get_width(primary), heif_image_handle_get_height(primary)});
  // The sides first: a canvas's are 32-bit fields, whose product the count below would overflow.
  if (!PictureLimits::allows(heif_image_handle_get_width(primary), heif_image_handle_get_height(primary)) ||
      !PictureLimits::allows(canvas.width, canvas.height) ||
      !PictureLimits::allows(canvas.width, canvas.height,
                             decoderBytes(*item, canvas, heif_image_handle_has_alpha_channel(primary) != 0))) {
    return std::nullopt;
  }

  heif_image* decoded = nullptr;
  if (heif_decode_image(primary, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
      heif_error_Ok) {
    return std::nullopt;
  }
  const std::shared_ptr<heif_image> image(decoded, ImageRelease{});
  const std::int64_t width = heif_image_get_width(decoded, heif_channel_interleaved);
  const std::int64_t height = heif_image_get_height(decoded, heif_channel_interleaved);
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(decoded, heif_channel_interleaved, &stride);
  if (plane == nullptr || !PictureLimits::allows(width, height) || stride < 4 * width) return std::nullopt;

  for (std::int64_t y = 0; y < height; ++y) {
    const std::span<std::uint8_t> row(plane + y * stride, static_cast<std::size_t>(4 * width));
    for (std::size_t x = 0; x < row.size(); x += 4) std::swap(row[x], row[x + 2]);
    if (ontoWhite) OpaquePixels::composeOntoWhite(row);
  }
  const std::span<const std::uint8_t> rows(plane, static_cast<std::size_t>(stride * height));
  return TransparentPixels{PixelImage{width, height, stride, PixelBytes(rows, image)},
                           heif_image_handle_has_alpha_channel(primary) != 0};
}

}  // namespace

std::optional<TransparentPixels> decodeHeicKeepingAlpha(std::span<const std::uint8_t> bytes) {
  return decodeHeicInPlace(bytes, false);
}

std::optional<PixelImage> decodeHeic(std::span<const std::uint8_t> bytes) {
  std::optional<TransparentPixels> decoded = decodeHeicInPlace(bytes, true);
  if (!decoded) return std::nullopt;
  return std::move(decoded->pixels);
}

}  // namespace quorvel::PictureDecoders
