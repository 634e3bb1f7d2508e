#include "VideoCapture/FrameCopies.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace quorvel {

FrameReference copiedFrame(const PixelBufferView& picture) {
  const auto format = FramePixels::ffmpegFormat(picture.pixelFormat);
  if (!format || picture.width < 1 || picture.height < 1) return nullptr;
  const int expectedPlanes = *format == AV_PIX_FMT_BGRA ? 1 : 2;
  const std::int64_t bytesPerSample = *format == AV_PIX_FMT_BGRA ? 4 : *format == AV_PIX_FMT_NV12 ? 2 : 4;
  if (picture.planeCount != expectedPlanes) return nullptr;
  for (int plane = 0; plane < expectedPlanes; ++plane) {
    // Luma samples are half the size of a chroma pair.
    const std::int64_t size = expectedPlanes == 2 && plane == 0 ? bytesPerSample / 2 : bytesPerSample;
    if (picture.planes[plane].data == nullptr || !picture.planes[plane].holds(size)) return nullptr;
  }
  FrameReference frame(av_frame_alloc());
  if (!frame) return nullptr;
  frame->format = *format;
  frame->width = static_cast<int>(picture.width);
  frame->height = static_cast<int>(picture.height);
  if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
  for (int plane = 0; plane < expectedPlanes; ++plane) {
    const PixelPlane& source = picture.planes[plane];
    const std::int64_t size = expectedPlanes == 2 && plane == 0 ? bytesPerSample / 2 : bytesPerSample;
    const std::int64_t rows = plane == 0 ? picture.height : (picture.height + 1) / 2;
    const std::int64_t rowBytes = std::min(source.width * size, static_cast<std::int64_t>(frame->linesize[plane]));
    for (std::int64_t row = 0; row < std::min(rows, source.height); ++row) {
      std::memcpy(frame->data[plane] + row * frame->linesize[plane], source.data + row * source.bytesPerRow,
                  static_cast<std::size_t>(rowBytes));
    }
  }
  if (picture.colourTags.matrix) frame->colorspace = static_cast<AVColorSpace>(*picture.colourTags.matrix);
  if (picture.colourTags.primaries) {
    frame->color_primaries = static_cast<AVColorPrimaries>(*picture.colourTags.primaries);
  }
  if (picture.colourTags.transfer) {
    frame->color_trc = static_cast<AVColorTransferCharacteristic>(*picture.colourTags.transfer);
  }
  if (picture.pixelFormat == PixelFormat::fullRange420 || picture.pixelFormat == PixelFormat::fullRange420TenBit) {
    frame->color_range = AVCOL_RANGE_JPEG;
  }
  return frame;
}

FrameReference sharedFrame(const AVFrame& frame) { return FrameReference(av_frame_clone(&frame)); }

}  // namespace quorvel
