/*
 * Translates between FFmpeg frames and pixel views without copying pixels: the view points into
 * the frame's own planes and is of use only while the frame keeps its buffers. The four-character
 * codes carry the range, whereas FFmpeg keeps it in a separate field, so both directions have to
 * be read together with `color_range`.
 */
#include "VideoMark/FramePixels.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace quorvel::FramePixels {
namespace {

// The bytes from `data` to the end of the frame's buffer holding that plane; 0 when none holds it.
std::int64_t bytesFrom(AVFrame& frame, int plane) {
  const AVBufferRef* buffer = av_frame_get_plane_buffer(&frame, plane);
  if (buffer == nullptr || frame.data[plane] == nullptr) return 0;
  // When both planes share one buffer, the luma plane's count also takes in the chroma bytes
  // behind it; it is an upper bound, not the plane's exact size.
  return static_cast<std::int64_t>(buffer->data + buffer->size - frame.data[plane]);
}

}  // namespace

std::optional<PixelBufferView> view(AVFrame& frame) {
  // Any other range, an unspecified one included, counts as video range.
  const bool full = frame.color_range == AVCOL_RANGE_JPEG;
  PixelBufferView view;
  view.width = frame.width;
  view.height = frame.height;
  // Rounded up, so that an odd last column or row still has chroma: 5 pixels need 3 chroma
  // samples.
  const std::int64_t chromaWidth = (frame.width + 1) / 2;
  const std::int64_t chromaHeight = (frame.height + 1) / 2;
  switch (frame.format) {
    case AV_PIX_FMT_BGRA:
      view.pixelFormat = PixelFormat::bgra;
      view.planeCount = 1;
      view.planes[0] = {frame.data[0], frame.width, frame.height, frame.linesize[0], bytesFrom(frame, 0)};
      break;
    case AV_PIX_FMT_NV12:
    case AV_PIX_FMT_P010LE:
      if (frame.format == AV_PIX_FMT_NV12) {
        view.pixelFormat = full ? PixelFormat::fullRange420 : PixelFormat::videoRange420;
      } else {
        view.pixelFormat = full ? PixelFormat::fullRange420TenBit : PixelFormat::videoRange420TenBit;
      }
      view.planeCount = 2;
      view.planes[0] = {frame.data[0], frame.width, frame.height, frame.linesize[0], bytesFrom(frame, 0)};
      view.planes[1] = {frame.data[1], chromaWidth, chromaHeight, frame.linesize[1], bytesFrom(frame, 1)};
      break;
    default:
      return std::nullopt;
  }
  // Unspecified fields stay absent in the tags, which lets readers tell "not tagged" from a real
  // value and choose their own default.
  if (frame.colorspace != AVCOL_SPC_UNSPECIFIED) view.colourTags.matrix = frame.colorspace;
  if (frame.color_primaries != AVCOL_PRI_UNSPECIFIED) view.colourTags.primaries = frame.color_primaries;
  if (frame.color_trc != AVCOL_TRC_UNSPECIFIED) view.colourTags.transfer = frame.color_trc;
  return view;
}

std::optional<int> ffmpegFormat(std::uint32_t pixelFormat) {
  if (pixelFormat == PixelFormat::bgra) return AV_PIX_FMT_BGRA;
  // Two codes share one format here, so a caller filling a frame must also set its `color_range`,
  // or `view` may report the other code.
  if (pixelFormat == PixelFormat::videoRange420 || pixelFormat == PixelFormat::fullRange420) return AV_PIX_FMT_NV12;
  if (pixelFormat == PixelFormat::videoRange420TenBit || pixelFormat == PixelFormat::fullRange420TenBit) {
    return AV_PIX_FMT_P010LE;
  }
  return std::nullopt;
}

}  // namespace quorvel::FramePixels
