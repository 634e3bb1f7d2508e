#pragma once
// Reads a rectangle of a window or pixmap as 32-bit BGRA pixels, through a shared-memory segment
// when the server offers one, else through the plain request. The server writes straight into the
// segment and the picture keeps it, so a full screen is copied once; when the picture goes, its
// segment comes back for the next read, already mapped and attached. read() is used from one thread
// at a time; pictures may be released on any.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ProductServices/X11/X11Connection.h"
#include "QuorvelCore/Expected.h"
#include "Understanding/Pictures/PixelImage.h"
#include "Understanding/Pictures/PixelRect.h"

namespace quorvel {

class DrawablePixels {
 public:
  // `kept` is how many segments wait for the next read once their pictures are gone. The server's
  // first write into a new segment costs as much as dozens of reads, so a reader whose pictures are
  // held a while keeps one for each.
  explicit DrawablePixels(std::shared_ptr<X11Connection> connection, std::size_t kept = 2);
  ~DrawablePixels();
  DrawablePixels(const DrawablePixels&) = delete;
  DrawablePixels& operator=(const DrawablePixels&) = delete;

  // The pixels of a drawable of depth 24 or 32; fails with the X error code (BadDrawable, BadMatch
  // for a rectangle outside it) or 0 when the server sent another pixel layout.
  Expected<PixelImage, std::uint8_t> read(std::uint32_t drawable, const PixelRect& rect);

  // Has the server write once into `count` segments for reads of `rect`'s size, so that as many
  // pictures of it can be held before a read pays for a new segment.
  void prepare(std::uint32_t drawable, const PixelRect& rect, std::size_t count);

 private:
  struct Segment;
  class Pool;

  Expected<PixelImage, std::uint8_t> readShared(std::uint32_t drawable, const PixelRect& rect);
  Expected<PixelImage, std::uint8_t> readPlain(std::uint32_t drawable, const PixelRect& rect);

  std::shared_ptr<X11Connection> connection_;
  bool sharedMemory_ = false;
  std::shared_ptr<Pool> pool_;
};

}  // namespace quorvel
