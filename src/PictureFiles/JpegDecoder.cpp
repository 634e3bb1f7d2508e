#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <vector>

#include "PictureFiles/PictureDecoders.h"
#include "PictureFiles/PictureLimits.h"

namespace quorvel::PictureDecoders {
namespace {

// A progressive file can make the decoder go over the whole picture once per scan; real files have
// about ten.
constexpr int largestScanCount = 100;

// libjpeg's row buffers and tables, which grow with the picture's width only.
constexpr long workingBytes = 16L << 20;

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

// Frees what libjpeg holds however the decoding ends; harmless before jpeg_create_decompress.
class Decompression {
 public:
  Decompression() = default;
  Decompression(const Decompression&) = delete;
  Decompression& operator=(const Decompression&) = delete;
  ~Decompression() { jpeg_destroy_decompress(&info); }

  jpeg_decompress_struct info{};
};

// Runs libjpeg calls, which report a failure by calling the error handler, and that must not return:
// it jumps back into this frame, and false comes out. Only this frame's objects are ever left
// indeterminate by the jump, and they do not change after setjmp; `calls` must create nothing with
// a destructor, which the jump would skip.
template <class Calls>
bool guarded(Errors& errors, const Calls& calls) {
  if (setjmp(errors.jump) != 0) {
    return false;
  }
  calls();
  return true;
}

// A file in more than one scan (every progressive one) is first decoded into coefficients of the
// whole picture: 64 two-byte numbers for each 8 × 8 block of each component, the blocks rounded up
// to whole units of the component's sampling, as libjpeg allocates them.
std::int64_t coefficientBytes(const jpeg_decompress_struct& info) {
  if (!info.progressive_mode && info.comps_in_scan >= info.num_components) {
    return 0;
  }
  const auto roundedUp = [](std::int64_t blocks, std::int64_t unit) { return (blocks + unit - 1) / unit * unit; };
  std::int64_t bytes = 0;
  for (int index = 0; index < info.num_components; ++index) {
    const jpeg_component_info& component = info.comp_info[index];
    bytes += roundedUp(component.width_in_blocks, component.h_samp_factor) *
             roundedUp(component.height_in_blocks, component.v_samp_factor) * static_cast<std::int64_t>(sizeof(JBLOCK));
  }
  return bytes;
}

// The smallest of libjpeg's scales (n / 8) whose longer side still reaches `longerSide`; 8 / 8 when
// none is asked or none smaller does.
unsigned scaleEighths(std::int64_t width, std::int64_t height, std::int64_t longerSide) {
  const std::int64_t longer = std::max(width, height);
  if (longerSide <= 0) return 8;
  for (unsigned eighths = 1; eighths < 8; ++eighths) {
    if ((longer * eighths + 7) / 8 >= longerSide) return eighths;
  }
  return 8;
}

// The pixels live outside the guarded calls: they are sized between them, never while a jump may
// come.
std::optional<PixelImage> decodeJpegPixels(std::span<const std::uint8_t> bytes, std::int64_t longerSide) {
  Errors errors{};
  jpeg_std_error(&errors.manager);
  errors.manager.error_exit = leave;
  errors.manager.output_message = keepQuiet;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = limitScans;
  Decompression decompression;
  jpeg_decompress_struct& info = decompression.info;
  info.err = &errors.manager;
  const bool readHeader = guarded(errors, [&] {
    jpeg_create_decompress(&info);
    info.progress = &progress;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
  });
  if (!readHeader) {
    return std::nullopt;
  }
  const auto width = static_cast<std::int64_t>(info.image_width);
  const auto height = static_cast<std::int64_t>(info.image_height);
  const std::int64_t coefficients = coefficientBytes(info);
  if (!PictureLimits::allows(width, height, coefficients)) {
    return std::nullopt;
  }
  // What libjpeg may take for itself: the room the pixels leave, which holds the coefficients, and its
  // working buffers. Versions before libjpeg-turbo 3.0 do not enforce it; the count above holds there.
  info.mem->max_memory_to_use =
      static_cast<long>(PictureLimits::largestDecodingBytes - 4 * width * height) + workingBytes;
  info.out_color_space = JCS_EXT_BGRX;
  info.scale_num = scaleEighths(width, height, longerSide);
  info.scale_denom = 8;
  if (!guarded(errors, [&] { jpeg_start_decompress(&info); })) {
    return std::nullopt;
  }
  const auto outputWidth = static_cast<std::int64_t>(info.output_width);
  const auto outputHeight = static_cast<std::int64_t>(info.output_height);
  if (!PictureLimits::allows(outputWidth, outputHeight)) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(4 * outputWidth * outputHeight));
  std::uint8_t* const start = pixels.data();
  const bool decoded = guarded(errors, [&] {
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = start + 4 * outputWidth * info.output_scanline;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
  });
  if (!decoded) {
    return std::nullopt;
  }
  // The fourth byte is filler, not transparency: every pixel is opaque already.
  return PixelImage{outputWidth, outputHeight, 4 * outputWidth, PixelBytes(std::move(pixels))};
}

}  // namespace

std::optional<PixelImage> decodeJpeg(std::span<const std::uint8_t> bytes) { return decodeJpegPixels(bytes, 0); }

std::optional<PixelImage> decodeJpegReaching(std::span<const std::uint8_t> bytes, std::int64_t longerSide) {
  return decodeJpegPixels(bytes, longerSide);
}

}  // namespace quorvel::PictureDecoders
