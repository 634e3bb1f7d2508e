#pragma once
// The desktop as a compositing manager shows it where no picture is published. The manager draws the
// desktop in a fill of its own, which X gives no client back, and keeps every child of the root off
// screen for itself, so that the server paints no background a window takes from the root either
// (RootBackground): what lies beneath a window of ours is known only from what the screen showed there
// before. Kept by the compositor watcher (CompositorFrames) on its own connection and thread, from the
// screen where no window lies and the manager is done drawing; black where never seen. Readers on any
// connection of the process find the display's through of() and draw from its pixmap, which lives as long
// as one of them holds it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductServices/X11/X11Connection.h"
#include "Understanding/Pictures/PixelRect.h"

namespace quorvel {

class ShownDesktop {
 public:
  // Black, of the root's size; the display's from now on. Nothing when the server lacks XFixes.
  static std::shared_ptr<ShownDesktop> make(std::shared_ptr<X11Connection> connection, std::int64_t width,
                                            std::int64_t height);
  // The one the display's watcher keeps now, if any.
  static std::shared_ptr<const ShownDesktop> of(const std::string& displayName);

  ~ShownDesktop();
  ShownDesktop(const ShownDesktop&) = delete;
  ShownDesktop& operator=(const ShownDesktop&) = delete;

  // Of the root's depth, its top-left pixel at the root's.
  std::uint32_t pixmap() const { return pixmap_; }
  std::int64_t width() const { return width_; }
  std::int64_t height() const { return height_; }

  // Copies aside what the screen shows within `places` but outside `covered` (root pixels), for keepTaken()
  // to keep. The server carries the copy out some time after the keeper last heard of the windows, and a
  // window shown meanwhile may be in it: in between, the keeper hears of every window shown before it.
  // Keeper only.
  void take(const std::vector<PixelRect>& places, const std::vector<PixelRect>& covered);
  // Keeps what take() copied aside, less what is `covered` as far as the keeper knows now. Keeper only.
  void keepTaken(const std::vector<PixelRect>& covered);
  // From the next keeping on, fills what was never taken with the colour taken in the middle of the widest
  // stretch that keeping takes, and again whenever that spot is taken anew (a manager paints its desktop a
  // few frames after it starts): without a published picture, managers draw the whole desktop in one fill.
  // For what lay beneath windows when the manager started, so that a panel of ours that showed then, or
  // before anything of the desktop was seen, and stays is not put back as a black box. Keeper only.
  void fillUnseen();
  struct Look {
    // A digest of what was read of the screen, the same while it shows the same; whether anything was read.
    std::uint64_t seen = 0;
    bool read = false;
    // Whether any of it lay where the desktop was seen, and whether it all shows the desktop kept there.
    bool compared = false;
    bool showsDesktop = true;
  };
  // Rows across the screen within `place`, aside from what `moving` draws itself; compared with the desktop
  // kept wherever it was seen outside `windows`. Keeper only.
  Look lookAt(const PixelRect& place, const std::vector<PixelRect>& moving, const std::vector<PixelRect>& windows);

 private:
  ShownDesktop(std::shared_ptr<X11Connection> connection, std::int64_t width, std::int64_t height);
  // Leaves `places_` holding the places less what is covered.
  void placesLess(const std::vector<PixelRect>& covered);
  bool holdsFillSpot(const std::vector<PixelRect>& rects) const;
  std::optional<PixelRect> widestMiddle() const;
  std::optional<std::uint32_t> pixelOf(std::uint32_t drawable, const PixelRect& spot) const;
  void fillUnseenWith(std::uint32_t colour);

  std::shared_ptr<X11Connection> connection_;
  std::uint32_t pixmap_ = 0;
  std::int64_t width_ = 0;
  std::int64_t height_ = 0;
  // What copies into the pixmap and where: scratch regions.
  std::uint32_t copier_ = 0;
  std::uint32_t places_ = 0;
  std::uint32_t covered_ = 0;
  std::uint32_t compared_ = 0;
  // Everything taken so far.
  std::uint32_t seen_ = 0;
  // What take() copied aside, of the size of the places' bounds, and where those lie; nothing between takings.
  std::uint32_t taken_ = 0;
  PixelRect takenBounds_;
  // Whether the fill spot lies within what was taken, or was chosen from it.
  bool spotTaken_ = false;
  // Whether what was never taken is filled, and the pixel whose colour it is filled with, once chosen.
  bool fillsUnseen_ = false;
  std::optional<PixelRect> fillSpot_;
};

}  // namespace quorvel
