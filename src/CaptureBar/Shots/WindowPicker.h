#pragma once
// The windows a window screenshot may target, with the one highlighted under the pointer or by the
// arrow keys. This application's own panels stay in the list but are never hit, highlighted or
// stepped to, and never hide the windows behind them.
#include <optional>
#include <vector>

#include "CaptureBar/Geometry/DisplayLayout.h"
#include "CaptureBar/Geometry/ScreenGeometry.h"
#include "CaptureBar/Shots/WindowRecords.h"

namespace quorvel {

class WindowPicker {
 public:
  WindowPicker() = default;
  // Nothing is highlighted at first.
  WindowPicker(std::vector<ListedWindow> windows, DisplayLayout layout);

  // Frontmost first.
  const std::vector<ListedWindow>& windows() const { return windows_; }
  const DisplayLayout& layout() const { return layout_; }
  // The window a confirm would capture.
  const std::optional<ListedWindow>& highlighted() const { return highlighted_; }

  // The frontmost window that is not own and holds the point (given in the display's own space);
  // a window's far edges do not belong to it.
  std::optional<ListedWindow> topmostWindow(ScreenPoint point, DisplayID display) const;
  void pointerMoved(ScreenPoint point, DisplayID display);
  void pointerLeft();
  // Moves the highlight to the next (forward) or previous window that is not own, wrapping at both
  // ends; from no highlight, forward takes the frontmost and backward the backmost. False, and no
  // change, when there is no such window.
  bool step(bool forward);
  // A fresh list; the highlight follows its window by identifier and is cleared when it is gone.
  void replace(std::vector<ListedWindow> windows, DisplayLayout layout);
  // The window's frame in the given display's own space, unclipped; absent unless it overlaps that display.
  std::optional<ScreenRect> frame(const ListedWindow& window, DisplayID display) const;

  bool operator==(const WindowPicker&) const = default;

 private:
  std::vector<ListedWindow> windows_;
  DisplayLayout layout_;
  std::optional<ListedWindow> highlighted_;
};

}  // namespace quorvel
