#pragma once
// A captured picture behind the recording model's picture contract, so that the movie writer gets the
// pixels themselves back: a view of the memory (an X11 shared memory image, a decoded frame) and the
// owner that keeps that memory alive as long as the picture lives.
#include <memory>

#include "VideoAnalysis/PixelBufferView.h"
#include "VideoRecorderModel/CaptureSamples.h"

namespace quorvel {

class PixelBufferPicture final : public CapturedPicture {
 public:
  PixelBufferPicture(PixelBufferView pixelBuffer, std::shared_ptr<const void> owner)
      : pixelBuffer_(pixelBuffer), owner_(std::move(owner)) {}

  const PixelBufferView& pixelBuffer() const { return pixelBuffer_; }

  int width() const override { return static_cast<int>(pixelBuffer_.width); }
  int height() const override { return static_cast<int>(pixelBuffer_.height); }
  // Only BGRA pictures whose plane holds every row.
  bool withBGRA(const std::function<void(const std::uint8_t*, std::size_t)>& read) const override;

 private:
  PixelBufferView pixelBuffer_;
  std::shared_ptr<const void> owner_;
};

// The frame's picture when it is one of these; null for a frame without one or with another kind.
inline const PixelBufferPicture* pixelBufferPicture(const CapturedFrame& frame) {
  return dynamic_cast<const PixelBufferPicture*>(frame.picture.get());
}

}  // namespace quorvel
