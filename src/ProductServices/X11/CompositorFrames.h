#pragma once
// Where a compositing manager draws the screen, a window that goes away stays on the screen until the
// manager has drawn its place anew, a frame or more later, and for as long as it fades the window out
// (a third of a second in picom's sample configuration): a read of the screen right after our panels hide
// would still show them. This follows, on a connection and a thread of its own, whether a manager runs
// (XFixes tells each change of its selection's owner, so one that starts or stops later is noticed then),
// and while one does, where the root's children that leave something to draw go away (the places they
// were given when made or moved), where the screen is drawn since (the root's damage, which the
// manager's drawing into its overlay window reports) and what the windows draw of their own
// (WindowDrawing): a place counts as done once it has been drawn, the manager has stopped drawing there
// of its own (showing another window's new frame is not that), and the screen shows the desktop kept
// there again where it was seen, which a manager held up in the middle of a fade does not. A manager that
// starts later counts as having just left the whole screen, which it draws anew. Without a manager only
// its selection is watched: every client's drawing would be reported here.
//
// While a manager runs, the desktop it shows is kept from the screen (ShownDesktop): when it starts (or
// once its start is over, where our panels covered the screen then), as it draws where no window lies
// and nothing that left is still drawn, and in each place a window left once the manager is done there.
#include <chrono>
#include <cstdint>
#include <memory>

#include "Understanding/Pictures/PixelRect.h"

namespace quorvel {

class X11Connection;
class X11EventThread;

class CompositorFrames {
 public:
  enum class Wait { noManager, drawn, limitReached };
  // Of the place a window left: not heard of yet, the manager may still show something of the window
  // there, or it is done there (or no manager runs).
  enum class Standing { notHeard, drawing, done };

  // `limit`: how long a capture waits at most, and how long a place a window left may hold one. Nothing
  // when the display cannot be reached again or lacks the damage or XFixes extension.
  static std::unique_ptr<CompositorFrames> watch(const X11Connection& display, std::chrono::milliseconds limit);
  ~CompositorFrames();
  CompositorFrames(const CompositorFrames&) = delete;
  CompositorFrames& operator=(const CompositorFrames&) = delete;

  // Returns once every place within the area (root pixels) that a window left less than the limit before
  // the call has been drawn since and the manager is done there, or at once when no manager runs;
  // limitReached when the limit passed first.
  Wait awaitRedrawn(const PixelRect& area);
  // Where a window that lay at `place` (root pixels, its border included) went last. Without waiting;
  // from any thread.
  Standing standing(const PixelRect& place) const;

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
