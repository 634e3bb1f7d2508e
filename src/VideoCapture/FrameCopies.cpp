/*
 * Turns a captured picture into an encoder-ready frame in recycled memory. A conversion checks
 * that the view's planes hold the picture, fetches a scaler, takes a frame from the pool, scales
 * into it and copies the colour tags. The scaler is kept until the input's size or format changes.
 * Failures come back as null frames, and a later call may still succeed.
 */
#include "VideoCapture/FrameCopies.h"

#include <vector>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "VideoMark/FramePixels.h"

namespace quorvel {

namespace {

// Sizing and laying out must use the same value, or the planes could run past the buffer. Rows are
// padded to it: a yuv420p picture 100 wide gets luma rows of 128 bytes and chroma rows of 64.
constexpr int framePoolAlignment = 64;

}  // namespace

// Frames still held elsewhere stay valid, as FFmpeg frees the pool once its last buffer comes
// back.
FramePool::~FramePool() { av_buffer_pool_uninit(&pool_); }

FrameReference FramePool::frame(int format, int width, int height) {
  const int size = av_image_get_buffer_size(static_cast<AVPixelFormat>(format), width, height, framePoolAlignment);
  if (size <= 0) return nullptr;
  if (pool_ == nullptr || format != format_ || width != width_ || height != height_) {
    // Clears `pool_` too, so after a failed init below the next call tries again. Frames from the
    // old pool keep their memory.
    av_buffer_pool_uninit(&pool_);
    pool_ = av_buffer_pool_init(static_cast<std::size_t>(size), nullptr);
    if (pool_ == nullptr) return nullptr;
    format_ = format;
    width_ = width;
    height_ = height;
  }
  FrameReference frame(av_frame_alloc());
  if (!frame) return nullptr;
  frame->buf[0] = av_buffer_pool_get(pool_);
  if (frame->buf[0] == nullptr) return nullptr;
  frame->format = format;
  frame->width = width;
  frame->height = height;
  if (av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data, static_cast<AVPixelFormat>(format), width,
                           height, framePoolAlignment) < 0) {
    return nullptr;
  }
  return frame;
}

FrameConverter::~FrameConverter() { sws_freeContext(scaler_); }

FrameReference FrameConverter::convert(const PixelBufferView& picture) {
  const auto format = FramePixels::ffmpegFormat(picture.pixelFormat);
  if (!format || picture.width < 1 || picture.height < 1) return nullptr;
  const int expectedPlanes = *format == AV_PIX_FMT_BGRA ? 1 : 2;
  // Bytes of a BGRA pixel, or of a luma sample and a chroma pair.
  const std::int64_t lumaSize = *format == AV_PIX_FMT_BGRA ? 4 : *format == AV_PIX_FMT_NV12 ? 1 : 2;
  if (picture.planeCount != expectedPlanes || picture.planes[0].data == nullptr ||
      picture.planes[0].width < picture.width || picture.planes[0].height < picture.height ||
      !picture.planes[0].holds(lumaSize)) {
    return nullptr;
  }
  // Chroma rows round up: a picture 1081 high needs 541. A pair is two samples, so 2 bytes for
  // NV12 and 4 otherwise.
  if (expectedPlanes == 2 && (picture.planes[1].data == nullptr || !picture.planes[1].holds(2 * lumaSize) ||
                              picture.planes[1].height < (picture.height + 1) / 2)) {
    return nullptr;
  }
  scaler_ = cachedFrameScaler(scaler_, static_cast<int>(picture.width), static_cast<int>(picture.height), *format,
                              width_, height_, AV_PIX_FMT_YUV420P);
  if (scaler_ == nullptr) return nullptr;
  FrameReference frame = pool_.frame(AV_PIX_FMT_YUV420P, width_, height_);
  if (!frame) return nullptr;
  const std::uint8_t* const planes[4] = {picture.planes[0].data, picture.planes[1].data, nullptr, nullptr};
  const int strides[4] = {static_cast<int>(picture.planes[0].bytesPerRow),
                          static_cast<int>(picture.planes[1].bytesPerRow), 0, 0};
  sws_scale(scaler_, planes, strides, 0, static_cast<int>(picture.height), frame->data, frame->linesize);
  if (picture.colourTags.matrix) frame->colorspace = static_cast<AVColorSpace>(*picture.colourTags.matrix);
  if (picture.colourTags.primaries) {
    frame->color_primaries = static_cast<AVColorPrimaries>(*picture.colourTags.primaries);
  }
  if (picture.colourTags.transfer) {
    frame->color_trc = static_cast<AVColorTransferCharacteristic>(*picture.colourTags.transfer);
  }
  return frame;
}

void FrameConverter::prepare(int frames) {
  const std::int64_t bytesPerRow = std::int64_t{width_} * 4;
  std::vector<std::uint8_t> black(static_cast<std::size_t>(bytesPerRow * height_), 0);
  PixelBufferView picture;
  picture.pixelFormat = PixelFormat::bgra;
  picture.width = width_;
  picture.height = height_;
  picture.planes[0] = PixelPlane{black.data(), width_, height_, bytesPerRow, static_cast<std::int64_t>(black.size())};
  picture.planeCount = 1;
  // Keeps each frame in use so that the pool cannot hand the same buffer out twice: three frames
  // mean three buffers. All return to the pool when this goes out of scope.
  std::vector<FrameReference> held;
  for (int made = 0; made < frames; ++made) {
    FrameReference frame = convert(picture);
    if (!frame) return;
    held.push_back(std::move(frame));
  }
}

// Shares the counted pixel buffers instead of copying them, so a write through either frame shows
// in both.
FrameReference sharedFrame(const AVFrame& frame) { return FrameReference(av_frame_clone(&frame)); }

// Takes over `cached`: a context that does not match is freed, so the caller must store the
// result, even null, in its place.
SwsContext* cachedFrameScaler(SwsContext* cached, int width, int height, int format, int outputWidth, int outputHeight,
                              int outputFormat) {
  return sws_getCachedContext(cached, width, height, static_cast<AVPixelFormat>(format), outputWidth, outputHeight,
                              static_cast<AVPixelFormat>(outputFormat), SWS_AREA | SWS_FULL_CHR_H_INP, nullptr, nullptr,
                              nullptr);
}

}  // namespace quorvel
