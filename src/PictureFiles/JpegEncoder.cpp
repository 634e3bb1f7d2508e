/*
 * Encodes a picture's four-byte pixels as a JPEG in memory. encodeJpeg refuses what it cannot
 * encode, lays a picture with alpha over white, and passes raw pointers to compress, which runs
 * libjpeg from creation to destruction. A failure inside libjpeg reaches leave, which jumps back
 * into compress, and the caller then gets nothing.
 */
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>

#include "PictureFiles/OpaquePixels.h"
#include "PictureFiles/PictureEncoders.h"
#include "PictureFiles/PictureLimits.h"

namespace quorvel::PictureEncoders {
namespace {

// The manager must stay the first member: libjpeg knows only its address, and leave casts that
// back to the whole struct to find the jump.
struct Errors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg does not expect its error_exit to return, so this leaves by the jump that compress has
// set.
[[noreturn]] void leave(j_common_ptr info) { std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1); }

// Replaces libjpeg's default, which prints its messages to stderr.
void keepQuiet(j_common_ptr) {}

// Every libjpeg call lives here, so that its long jump back crosses no object with a destructor.
// libjpeg allocates the output; the caller frees it.
bool compress(jpeg_compress_struct& info, const PixelImage& pixels, const std::uint8_t* first, std::uint16_t density,
              unsigned char** out, unsigned long* length) {
  auto* errors = reinterpret_cast<Errors*>(info.err);
  if (setjmp(errors->jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, length);
  info.image_width = static_cast<JDIMENSION>(pixels.width);
  info.image_height = static_cast<JDIMENSION>(pixels.height);
  info.in_color_space = JCS_EXT_BGRX;
  info.input_components = 4;
  // Needs the colour space set above, and resets the density fields, so quality and density must
  // come after it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, lossyQuality, TRUE);
  info.write_JFIF_header = TRUE;
  // Unit 1 means dots per inch.
  info.density_unit = 1;
  info.X_density = density;
  info.Y_density = density;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg's row type is not const, though compression only reads it. Rows are bytesPerRow
    // apart, which need not be four times the width.
    auto* row = const_cast<JSAMPROW>(first + static_cast<std::int64_t>(info.next_scanline) * pixels.bytesPerRow);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodeJpeg(const Picture& picture) {
  // Written as a negation so that a NaN density is refused too.
  if (!picture.pixels.isValid() || !PictureLimits::allows(picture.pixels.width, picture.pixels.height) ||
      !(picture.dotsPerInch > 0)) {
    return std::nullopt;
  }
  PixelBytes bytes = picture.pixels.bgra;
  if (picture.hasAlpha) OpaquePixels::composeOntoWhite(bytes.mutableBytes());

  jpeg_compress_struct info{};
  Errors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = leave;
  errors.manager.output_message = keepQuiet;
  // JFIF keeps the density in 16 bits: 0.3 rounds to 0 and becomes 1, and 70000 becomes 65535.
  const auto density = static_cast<std::uint16_t>(std::clamp(std::lround(picture.dotsPerInch), 1L, 65535L));

  unsigned char* out = nullptr;
  unsigned long length = 0;
  const bool written = compress(info, picture.pixels, bytes.bytes().data(), density, &out, &length);
  std::optional<std::vector<std::uint8_t>> result;
  if (written) result.emplace(out, out + length);
  std::free(out);
  return result;
}

}  // namespace quorvel::PictureEncoders
