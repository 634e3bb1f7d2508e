#pragma once
// Where a compositing manager draws the screen, a window that goes away stays on the screen until the
// manager has drawn its place anew, a frame or more later: a read of the screen right after our panels
// hide would still show them. This follows, on a connection and a thread of its own, where the root's
// children go away (the places they were given when made or moved) and where the screen is drawn since
// (the root's damage, which the manager's drawing into its overlay window reports), so that a capture
// can wait until those places are drawn again and the manager is done with them. Made only while a
// compositing manager runs: without one, every client's drawing would be reported here.
#include <chrono>
#include <cstdint>
#include <memory>

#include "Understanding/Pictures/PixelRect.h"

namespace quorvel {

class X11Connection;
class X11EventThread;

class CompositorFrames {
 public:
  // Nothing when the display cannot be reached again or reports no damage.
  static std::unique_ptr<CompositorFrames> watch(const X11Connection& display);
  ~CompositorFrames();
  CompositorFrames(const CompositorFrames&) = delete;
  CompositorFrames& operator=(const CompositorFrames&) = delete;

  // Returns once every place within the area (root pixels) that a window left before the call has been
  // drawn since and the manager has stopped drawing there; false when the limit passed first. Places
  // left longer ago than the limit are not waited for.
  bool awaitRedrawn(const PixelRect& area, std::chrono::milliseconds limit);

 private:
  struct State;

  CompositorFrames(std::shared_ptr<X11Connection> connection, std::unique_ptr<State> state);

  std::shared_ptr<X11Connection> connection_;
  std::unique_ptr<State> state_;
  std::uint32_t asked_ = 0;
  // Last, so that it ends before what it hands events to.
  std::unique_ptr<X11EventThread> reader_;
};

}  // namespace quorvel
