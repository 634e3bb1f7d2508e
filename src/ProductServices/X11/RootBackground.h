#pragma once
// The desktop background under a stretch of the root, for where a window of ours hides the root's own
// pixels. A desktop program that sets a picture publishes its pixmap (_XROOTPMAP_ID, or
// ESETROOT_PMAP_ID of the older setters); tools that set only the root's background (a colour, a
// tile) publish nothing, and X gives no client that background back. The server is then asked to paint
// it: a window that takes its parent's background is mapped, the pixels the server keeps for it off
// screen are named, and it is destroyed again, all in one batch of requests. That needs the root's
// children redirected (X11Connection::keepWindowPixels), as composing a display does anyway.
//
// The painted background is kept until it may have changed, since each painting costs the server a
// window and a fill of the whole stretch. Setting the root's background gives no event, but a tool
// that sets it paints the root anew to show it: the root's own drawing, told apart from its children's
// by where it lies, is the sign that the kept pixels are old, beside a root of another size. Both are
// asked for when a composition needs the background, in one round trip, so that a connection nobody
// reads events from keeps it current too. A published picture is looked up each time, and so is whether
// a compositing manager runs.
//
// When the connection's owner hands its events on (follow(), take()), nothing is asked for that an
// event can tell: the published picture is looked up again only after its property changed, the
// manager is followed through the changes of its selection's owner, and the root's drawing comes
// rectangle by rectangle, each looked at where the windows lie when the background is needed.
//
// A compositing manager draws the desktop itself, from a published picture or, without one, in a fill
// of its own: the root's background no longer shows. It also keeps every child of the root off screen
// for itself, and the server then paints no background that a window takes from the root, so the
// painting above would give back a copy of the screen, our panels in it. Under a compositing manager
// without a published picture the desktop is therefore the one kept from the screen (ShownDesktop).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ProductServices/X11/X11Connection.h"
#include "Understanding/Pictures/PixelRect.h"

namespace quorvel {

class ShownDesktop;

class RootBackground {
 public:
  struct Pixels {
    // Of the root's depth.
    std::uint32_t pixmap = 0;
    // Where the pixmap's top-left pixel lies on the root.
    std::int64_t x = 0;
    std::int64_t y = 0;
  };

  explicit RootBackground(std::shared_ptr<X11Connection> connection);
  ~RootBackground();
  RootBackground(const RootBackground&) = delete;
  RootBackground& operator=(const RootBackground&) = delete;

  // From now on the owner hands every event of the connection to take(), the root's property changes
  // and its own configure notices among them.
  void follow();
  void take(std::span<const std::uint8_t, 32> event);
  // Every event the server sent before the last call to under() was taken: the root's drawing told from
  // now on came after any painting it made.
  void caughtUp();

  // `windows`: where the root's mapped children lie now, border included. Valid until the next call.
  // Nothing when there is neither a published picture nor a server that can paint the background nor,
  // under a compositing manager, a desktop kept from the screen.
  std::optional<Pixels> under(const PixelRect& area, const std::vector<PixelRect>& windows);

 private:
  std::optional<Pixels> published();
  std::optional<Pixels> lookUpPublished() const;
  bool managerRuns();
  // Whether the kept pixels cover the area and the root has not drawn itself since they were painted.
  bool isCurrent(const PixelRect& area, const std::vector<PixelRect>& windows);
  std::optional<Pixels> painted(const PixelRect& area);
  // Asks for the root's drawing to be collected; false when the server cannot.
  bool watch();
  void forget();

  std::shared_ptr<X11Connection> connection_;
  bool follows_ = false;
  std::uint8_t damageEvent_ = 0;
  std::uint8_t selectionEvent_ = 0;
  std::uint32_t managerSelection_ = 0;
  // What the last asking said, while followed and no event told of a change since.
  std::optional<std::optional<Pixels>> published_;
  std::optional<bool> managerRuns_;
  // Followed: the root's drawing reported since the kept pixels were last looked at; `drawnOver_` when
  // there was too much to keep, or the root changed its size.
  std::vector<PixelRect> drawnSince_;
  bool drawnOver_ = false;
  // The number of the request after which the painting just made holds the root's drawing (its low 16 bits,
  // as events carry it), until the events sent before it are all taken: those are already in the painting.
  std::optional<std::uint16_t> paintedAt_;
  std::optional<bool> canWatch_;
  std::uint32_t damage_ = 0;
  // The root's drawing since the painting, and where its children lie: scratch regions of the server.
  std::uint32_t drawn_ = 0;
  std::uint32_t children_ = 0;
  // Painted by the server for us, so freed by us.
  std::uint32_t pixmap_ = 0;
  PixelRect paintedArea_;
  std::int64_t rootWidth_ = 0;
  std::int64_t rootHeight_ = 0;

  // Held while its pixmap is in use.
  std::shared_ptr<const ShownDesktop> shown_;
};

}  // namespace quorvel
