/*
 * Turns a picture into the bytes of a HEIC file in memory, using libheif's HEVC encoder and an
 * Exif block that carries the resolution. The pixels are first copied from BGRA into an image of
 * libheif's own, which is then encoded into a context. The Exif block is attached through the
 * handle that encoding returns, so it has to come after the encoding and before the context is
 * written out. Each libheif object passes to an owner as soon as it is made, so an early return
 * releases what exists by then.
 */
#include <libheif/heif.h>

#include <cmath>
#include <memory>
#include <numeric>

#include "PictureFiles/PictureEncoders.h"
#include "PictureFiles/PictureLimits.h"

namespace quorvel::PictureEncoders {
namespace {

struct ContextRelease {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct ImageRelease {
  void operator()(heif_image* image) const { heif_image_release(image); }
};
struct EncoderRelease {
  void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
struct HandleRelease {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};

bool ok(heif_error error) { return error.code == heif_error_Ok; }

// libheif hands over the output through this callback. Bytes are appended, so the file comes out
// whole however many calls deliver it.
heif_error appendBytes(heif_context*, const void* data, size_t size, void* userdata) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(userdata);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
}

// Low byte first, as the "II" at the head of the Exif block declares: 0x011A becomes 1A 01.
void putShort(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putLong(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// One directory entry: tag, type, count and a value or the offset of one.
void putEntry(std::vector<std::uint8_t>& out, std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
  putShort(out, tag);
  putShort(out, type);
  putLong(out, 1);
  // A 16-bit value has to sit in the first two of these four bytes. Written low byte first, 2
  // gives 02 00 00 00, which reads correctly at either width.
  putLong(out, value);
}

// The picture as interleaved RGB or RGBA, the layout the HEVC encoder takes.
std::unique_ptr<heif_image, ImageRelease> interleaved(const Picture& picture) {
  const PixelImage& pixels = picture.pixels;
  heif_image* made = nullptr;
  const heif_chroma chroma = picture.hasAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
  if (!ok(heif_image_create(static_cast<int>(pixels.width), static_cast<int>(pixels.height), heif_colorspace_RGB,
                            chroma, &made))) {
    return nullptr;
  }
  // Owned before the plane is added, so a failure there still frees the image.
  std::unique_ptr<heif_image, ImageRelease> image(made);
  if (!ok(heif_image_add_plane(made, heif_channel_interleaved, static_cast<int>(pixels.width),
                               static_cast<int>(pixels.height), 8))) {
    return nullptr;
  }
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(made, heif_channel_interleaved, &stride);
  const std::uint8_t* source = pixels.bgra.bytes().data();
  const int channels = picture.hasAlpha ? 4 : 3;
  // libheif may pad its rows, so both sides are addressed by their own stride.
  for (std::int64_t y = 0; y < pixels.height; ++y) {
    const std::uint8_t* in = source + y * pixels.bytesPerRow;
    std::uint8_t* out = plane + y * stride;
    for (std::int64_t x = 0; x < pixels.width; ++x, in += 4, out += channels) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      if (channels == 4) out[3] = in[3];
    }
  }
  return image;
}

}  // namespace

std::vector<std::uint8_t> exifResolution(double dotsPerInch) {
  constexpr std::uint16_t rational = 5;
  constexpr std::uint16_t shortType = 3;
  constexpr std::uint32_t entries = 3;
  // Header (8), count (2), entries (12 each), next directory (4), then the two rationals.
  constexpr std::uint32_t valuesAt = 8 + 2 + 12 * entries + 4;
  // The resolution is kept to a thousandth and then reduced: 72.5 becomes 72500/1000, and with the
  // common divisor 500 it is stored as 145/2.
  auto numerator = static_cast<std::uint32_t>(std::lround(dotsPerInch * 1000));
  std::uint32_t denominator = 1000;
  const std::uint32_t common = std::gcd(numerator, denominator);
  if (common > 1) {
    numerator /= common;
    denominator /= common;
  }
  std::vector<std::uint8_t> out{'I', 'I', 42, 0};
  // The directory follows the 8-byte header directly.
  putLong(out, 8);
  putShort(out, entries);
  // valuesAt is 8 + 2 + 36 + 4 = 50, so the two rationals lie at 50 and 58 and the block ends at
  // 66 bytes. Another entry needs `entries` raised, or both offsets point wrong.
  putEntry(out, 0x011A, rational, valuesAt);
  putEntry(out, 0x011B, rational, valuesAt + 8);
  // Inches.
  putEntry(out, 0x0128, shortType, 2);
  // A next-directory offset of 0 ends the chain.
  putLong(out, 0);
  for (int axis = 0; axis < 2; ++axis) {
    putLong(out, numerator);
    putLong(out, denominator);
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> encodeHeic(const Picture& picture) {
  // Written as a negation so that a NaN resolution is refused along with zero and negative ones.
  if (!picture.pixels.isValid() || !PictureLimits::allows(picture.pixels.width, picture.pixels.height) ||
      !(picture.dotsPerInch > 0)) {
    return std::nullopt;
  }
  // Declared first and therefore destroyed last, after the handle, image and encoder used with it.
  const std::unique_ptr<heif_context, ContextRelease> context(heif_context_alloc());
  if (!context) return std::nullopt;
  heif_encoder* madeEncoder = nullptr;
  // Also fails where libheif has no HEVC encoder available.
  if (!ok(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &madeEncoder))) {
    return std::nullopt;
  }
  const std::unique_ptr<heif_encoder, EncoderRelease> encoder(madeEncoder);
  if (!ok(heif_encoder_set_lossy_quality(madeEncoder, lossyQuality))) return std::nullopt;
  const auto image = interleaved(picture);
  if (!image) return std::nullopt;

  heif_image_handle* madeHandle = nullptr;
  if (!ok(heif_context_encode_image(context.get(), image.get(), madeEncoder, nullptr, &madeHandle))) {
    return std::nullopt;
  }
  const std::unique_ptr<heif_image_handle, HandleRelease> handle(madeHandle);
  const std::vector<std::uint8_t> exif = exifResolution(picture.dotsPerInch);
  if (!ok(heif_context_add_exif_metadata(context.get(), madeHandle, exif.data(), static_cast<int>(exif.size())))) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> out;
  heif_writer writer{};
  writer.writer_api_version = 1;
  writer.write = appendBytes;
  // The address of `out` comes back to appendBytes as its userdata. If writing fails midway, the
  // bytes gathered so far are dropped.
  if (!ok(heif_context_write(context.get(), &writer, &out))) return std::nullopt;
  return out;
}

}  // namespace quorvel::PictureEncoders
