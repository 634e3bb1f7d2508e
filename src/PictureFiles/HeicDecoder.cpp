#include <libheif/heif.h>

#include <memory>
#include <vector>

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

}  // namespace

std::optional<TransparentPixels> decodeHeicKeepingAlpha(std::span<const std::uint8_t> bytes) {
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
  const std::unique_ptr<heif_image, ImageRelease> image(decoded);
  const std::int64_t width = heif_image_get_width(decoded, heif_channel_interleaved);
  const std::int64_t height = heif_image_get_height(decoded, heif_channel_interleaved);
  int stride = 0;
  const std::uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
  if (plane == nullptr || !PictureLimits::allows(width, height) || stride < 4 * width) return std::nullopt;

  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(4 * width * height));
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* from = plane + y * stride;
    std::uint8_t* to = pixels.data() + 4 * width * y;
    for (std::int64_t x = 0; x < width; ++x, from += 4, to += 4) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
      to[3] = from[3];
    }
  }
  return TransparentPixels{PixelImage{width, height, 4 * width, PixelBytes(std::move(pixels))},
                           heif_image_handle_has_alpha_channel(primary) != 0};
}

std::optional<PixelImage> decodeHeic(std::span<const std::uint8_t> bytes) {
  std::optional<TransparentPixels> decoded = decodeHeicKeepingAlpha(bytes);
  if (!decoded) return std::nullopt;
  OpaquePixels::composeOntoWhite(decoded->pixels.bgra.mutableBytes());
  return std::move(decoded->pixels);
}

}  // namespace quorvel::PictureDecoders
