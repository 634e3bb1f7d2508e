#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <vector>

#include "PictureFiles/PictureDecoders.h"
#include "PictureFiles/PictureLimits.h"

namespace quorvel::PictureDecoders {
namespace {

// A progressive file can make the decoder go over the whole picture once per scan; real files have
// about ten.
constexpr int largestScanCount = 100;

struct Errors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void leave(j_common_ptr info) { std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1); }

void keepQuiet(j_common_ptr) {}

void limitScans(j_common_ptr info) {
  if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > largestScanCount) {
    leave(info);
  }
}

}  // namespace

// libjpeg reports a failure by calling its error handler, which must not return: it jumps back here.
// Nothing with a destructor is created between the setjmp and the jumps.
std::optional<PixelImage> decodeJpeg(std::span<const std::uint8_t> bytes) {
  jpeg_decompress_struct info{};
  Errors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = leave;
  errors.manager.output_message = keepQuiet;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = limitScans;
  std::vector<std::uint8_t> pixels;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  jpeg_create_decompress(&info);
  info.progress = &progress;
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (!PictureLimits::allows(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  info.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&info);
  const auto width = static_cast<std::int64_t>(info.output_width);
  const auto height = static_cast<std::int64_t>(info.output_height);
  pixels.resize(static_cast<std::size_t>(4 * width * height));
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.data() + 4 * width * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // The fourth byte is filler, not transparency: every pixel is opaque already.
  return PixelImage{width, height, 4 * width, PixelBytes(std::move(pixels))};
}

}  // namespace quorvel::PictureDecoders
