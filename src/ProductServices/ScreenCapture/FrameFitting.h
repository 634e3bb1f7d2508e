#pragma once
// Brings captured pictures to a recording's frame size. A picture one pixel larger on a side, as the
// frame's even size leaves out an odd last column or row, keeps its other pixels as they are; any
// other size is scaled to fit, the aspect kept, centred on black. Holds the scaler between pictures of
// the same size. Used from one thread at a time.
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

  // Where a picture of that size lands in the frame when scaled: as large as fits, centred. A side less
  // than a pixel short of the frame's fills it.
  static PixelRect placement(std::int64_t pictureWidth, std::int64_t pictureHeight, int width, int height);
  // The picture itself when it has the frame's size already; its top-left part, sharing its pixels, when
  // it is at most one pixel larger on each side; an empty picture when scaling fails.
  PixelImage fitted(PixelImage picture);

 private:
  int width_;
  int height_;
  SwsContext* scaler_ = nullptr;
};

}  // namespace quorvel
