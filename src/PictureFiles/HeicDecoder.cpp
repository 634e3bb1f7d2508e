#include <libheif/heif.h>

#include <memory>
#include <span>
#include <utility>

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

// Decodes the primary picture and turns libheif's own RGBA buffer into BGRA where it lies, so that a
// large picture is never held twice; the picture keeps libheif's image alive.
std::optional<TransparentPixels> decodeHeicInPlace(std::span<const std::uint8_t> bytes, bool ontoWhite) {
  const std::unique_ptr<heif_context, ContextRelease> context(heif_context_alloc());
  if (!context) return std::nullopt;
  heif_context_set_maximum_image_size_limit(context.get(), static_cast<int>(PictureLimits::largestSide));
  if (heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr).code !=
      heif_error_Ok) {
    return std::nullopt;
  }
  heif_image_handle* primary = nullptr;
  if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok) return std::nullopt;
  const std::unique_ptr<heif_image_handle, HandleRelease> handle(primary);
  if (!PictureLimits::allows(heif_image_handle_get_width(primary), heif_image_handle_get_height(primary))) {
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
