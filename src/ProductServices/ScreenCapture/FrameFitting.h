#pragma once
// Brings captured pictures to a recording's frame size: scaled to fit, the aspect kept, centred on
// black. Holds the scaler between pictures of the same size. Used from one thread at a time.
#include "Understanding/Pictures/PixelImage.h"
#include "Understanding/Pictures/PixelRect.h"

struct SwsContext;

namespace quorvel {

class FrameFitting {
 public:
  FrameFitting(int width, int height) : width_(width), height_(height) {}
  ~FrameFitting();
  FrameFitting(const FrameFitting&) = delete;
  FrameFitting& operator=(const FrameFitting&) = delete;

  // Where a picture of that size lands in the frame: as large as fits, centred.
  static PixelRect placement(std::int64_t pictureWidth, std::int64_t pictureHeight, int width, int height);
  // The picture itself when it has the frame's size already; an empty picture when scaling fails.
  PixelImage fitted(PixelImage picture);

 private:
  int width_;
  int height_;
  SwsContext* scaler_ = nullptr;
};

}  // namespace quorvel
