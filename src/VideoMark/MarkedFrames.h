#pragma once
// For every captured frame, a copy at the movie's output size with the corner mark blended in; the
// captured frame is never written. Copies come from a pool of frames of one size and format; when the
// encoder still holds `allocationThreshold` of them, the next frame gets none and is dropped instead of
// growing memory. Used from one queue at a time; the copies may be released on any thread.
#include <cstdint>
#include <memory>

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/FFmpeg/FFmpegPointers.h"
#include "VideoAnalysis/PixelBufferView.h"
#include "VideoMark/ClipMarkError.h"
#include "VideoMark/ClipMarkImage.h"

namespace quorvel {

class MarkedFrames {
 public:
  // The format must be one the mark blends into; a threshold below 1 counts as 1. Needs a
  // QGuiApplication to draw the mark.
  static Expected<std::unique_ptr<MarkedFrames>, ClipMarkError> make(std::int64_t width, std::int64_t height,
                                                                     std::uint32_t pixelFormat,
                                                                     std::int64_t allocationThreshold);
  ~MarkedFrames();
  MarkedFrames(const MarkedFrames&) = delete;
  MarkedFrames& operator=(const MarkedFrames&) = delete;

  std::int64_t width() const { return width_; }
  std::int64_t height() const { return height_; }
  std::uint32_t pixelFormat() const { return pixelFormat_; }
  const ClipMarkImage& image() const { return image_; }

  // The picture scaled into the output with its aspect kept (black around it), its colour tags, then
  // the given ones in their place, and the mark. Null when the frame is to be dropped: the pool is
  // exhausted, the picture cannot be read or converted, or the blend fails.
  FrameReference marked(const PixelBufferView& picture, const ColourTags& colourTags);

 private:
  struct Pool;
  struct Scaler;

  MarkedFrames(std::int64_t width, std::int64_t height, std::uint32_t pixelFormat, ClipMarkImage image,
               std::unique_ptr<Pool> pool);

  std::int64_t width_;
  std::int64_t height_;
  std::uint32_t pixelFormat_;
  ClipMarkImage image_;
  std::unique_ptr<Pool> pool_;
  std::unique_ptr<Scaler> scaler_;
};

}  // namespace quorvel
