#pragma once
// Pictures the movie writer keeps beyond the capture's hold on them: a captured picture converted into
// a frame of its own, and a second reference to a frame already held.
#include "QuorvelCore/FFmpeg/FFmpegPointers.h"
#include "VideoAnalysis/PixelBufferView.h"

struct AVBufferPool;
struct AVFrame;
struct SwsContext;

namespace quorvel {

// Frames of one format and size whose memory is taken back and handed out again once every reference
// to a frame is gone, so that a stream of frames does not map fresh memory for each. A new format or
// size starts a new pool. Used from one thread at a time; frames may be released on any thread.
class FramePool {
 public:
  FramePool() = default;
  ~FramePool();
  FramePool(const FramePool&) = delete;
  FramePool& operator=(const FramePool&) = delete;

  // Null without memory.
  FrameReference frame(int format, int width, int height);

 private:
  AVBufferPool* pool_ = nullptr;
  int format_ = -1;
  int width_ = 0;
  int height_ = 0;
};

// Captured pictures as the encoders take them: planar 4:2:0 (yuv420p) at the movie's size, converted
// in one pass straight from the capture's memory into pooled frames. Used from one thread at a time.
class FrameConverter {
 public:
  FrameConverter(int width, int height) : width_(width), height_(height) {}
  ~FrameConverter();
  FrameConverter(const FrameConverter&) = delete;
  FrameConverter& operator=(const FrameConverter&) = delete;

  // Null for a format FFmpeg has no frame for, planes that do not hold the picture, or no memory.
  FrameReference convert(const PixelBufferView& picture);
  // Converts a black BGRA picture of the movie's size into `frames` frames held at once: the converter
  // and that many pooled frames are then made and their memory touched, which the first pictures of a
  // recording would otherwise pay for while the capture waits.
  void prepare(int frames);

 private:
  int width_;
  int height_;
  FramePool pool_;
  SwsContext* scaler_ = nullptr;
};
// Null when no memory is left.
FrameReference sharedFrame(const AVFrame& frame);

// The converter from captured pixels to the encoder's, `cached` reused when it does the same job, as
// sws_getCachedContext does: chroma taken from every pixel and averaged over the area it stands for,
// which is both the most exact 4:2:0 and, at the same size, cheaper than a bilinear filter.
SwsContext* cachedFrameScaler(SwsContext* cached, int width, int height, int format, int outputWidth, int outputHeight,
                              int outputFormat);

}  // namespace quorvel
