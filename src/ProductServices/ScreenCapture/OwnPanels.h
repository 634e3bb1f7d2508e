#pragma once
// The top-level windows a display's recording leaves out: those the filter named when the display was
// chosen, and our marked panels that show after that (the status item appears just after the choice,
// controls and notices may open at any time) or gain the mark while they show. It listens on the
// stream's own connection: a root child is looked at when it is mapped, a window it holds when the
// mark is set on it, so a tick without such news costs nothing. A compositing manager may show a panel
// that went for a while yet (it fades it out): its place is left out too until the manager is done there.
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "ProductServices/X11/X11Connection.h"
#include "Understanding/Pictures/PixelRect.h"

namespace quorvel {

class CompositorFrames;

class OwnPanels {
 public:
  // `named`: the top-levels the filter leaves out.
  OwnPanels(std::shared_ptr<X11Connection> connection, const std::string& panelMarkerAtom,
            std::vector<std::uint32_t> named);

  // Listens to the root's children and looks at those there now; called once, before the first picture.
  void watch();
  // One event of the connection.
  void take(std::span<const std::uint8_t, 32> event);
  // Looks at the windows taken since; true when one more is left out or one left out was moved, resized
  // (a status item that widens) or hidden: a picture read meanwhile may show it, or where it went.
  bool refresh();
  const std::vector<std::uint32_t>& leftOut() const { return leftOut_; }
  // The places of left-out panels that went where the manager may still show them (root pixels); none
  // without a manager to ask.
  std::vector<PixelRect> stillShown(const CompositorFrames* manager);

 private:
  bool lookAt(const std::vector<std::uint32_t>& rootChildren);
  bool leaveOut(std::uint32_t topLevel);
  void place(std::uint32_t topLevel, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
             std::int64_t border);

  struct Gone {
    std::uint32_t topLevel = 0;
    PixelRect place;
    std::chrono::steady_clock::time_point at;
  };

  std::shared_ptr<X11Connection> connection_;
  std::uint32_t marker_;
  // Every window looked at, with the root child that holds it: a mark set later says which to leave out.
  std::unordered_map<std::uint32_t, std::uint32_t> topLevelOf_;
  std::vector<std::uint32_t> mapped_;
  std::vector<std::uint32_t> marked_;
  std::vector<std::uint32_t> leftOut_;
  // Where each left-out panel lies, its border included.
  std::unordered_map<std::uint32_t, PixelRect> places_;
  std::vector<Gone> gone_;
  bool moved_ = false;
};

}  // namespace quorvel
