#pragma once
// The desktop background under a stretch of the root, for where a window of ours hides the root's own
// pixels. A desktop program that sets a picture publishes its pixmap (_XROOTPMAP_ID, or
// ESETROOT_PMAP_ID of the older setters); tools that set only the root's background (a colour, a
// tile) publish nothing, and X gives no client that background back. The server is then asked to paint
// it: a window that takes its parent's background is mapped below every other window, the pixels the
// server keeps for it off screen are named, and it is destroyed again, all in one batch of requests.
// That needs the root's children redirected (X11Connection::keepWindowPixels), as composing a display
// does anyway.
#include <cstdint>
#include <optional>

#include "ProductServices/X11/X11Connection.h"
#include "Understanding/Pictures/PixelRect.h"

namespace quorvel {

class RootBackground {
 public:
  // Nothing when there is neither a published picture nor a server that can paint the background.
  static std::optional<RootBackground> under(const X11Connection& connection, const PixelRect& rect);

  ~RootBackground();
  RootBackground(RootBackground&& other) noexcept;
  RootBackground& operator=(RootBackground&&) = delete;
  RootBackground(const RootBackground&) = delete;
  RootBackground& operator=(const RootBackground&) = delete;

  // Of the root's depth.
  std::uint32_t pixmap() const { return pixmap_; }
  // Where the pixmap's top-left pixel lies on the root.
  std::int64_t x() const { return x_; }
  std::int64_t y() const { return y_; }

 private:
  RootBackground(xcb_connection_t* xcb, std::uint32_t pixmap, std::int64_t x, std::int64_t y, bool owned)
      : xcb_(xcb), pixmap_(pixmap), x_(x), y_(y), owned_(owned) {}

  static std::optional<RootBackground> published(const X11Connection& connection);
  static std::optional<RootBackground> painted(const X11Connection& connection, const PixelRect& rect);

  xcb_connection_t* xcb_;
  std::uint32_t pixmap_;
  std::int64_t x_;
  std::int64_t y_;
  // Named by us, so freed by us; a published one belongs to the desktop program.
  bool owned_;
};

}  // namespace quorvel
