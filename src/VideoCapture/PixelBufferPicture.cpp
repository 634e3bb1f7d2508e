/*
 * Lends a picture's own pixel memory to a reader, without a copy.
 */
#include "VideoCapture/PixelBufferPicture.h"

namespace quorvel {

// When it returns false, `read` was not called; a plane whose size differs from the picture's is
// refused too.
bool PixelBufferPicture::withBGRA(const std::function<void(const std::uint8_t*, std::size_t)>& read) const {
  const PixelPlane& plane = pixelBuffer_.planes[0];
  if (pixelBuffer_.pixelFormat != PixelFormat::bgra || pixelBuffer_.planeCount < 1 || plane.data == nullptr ||
      plane.width != pixelBuffer_.width || plane.height != pixelBuffer_.height || !plane.holds(4)) {
    return false;
  }
  read(plane.data, static_cast<std::size_t>(plane.bytesPerRow));
  return true;
}

}  // namespace quorvel
