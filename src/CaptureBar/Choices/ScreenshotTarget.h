#pragma once
// What a screenshot or a recording takes: a rectangle of one display, one window or a whole display.
#include <variant>

#include "CaptureBar/Geometry/ScreenGeometry.h"

namespace quorvel {

// A rectangle in points in the display's own space (origin top-left, y down).
struct AreaTarget {
  ScreenRect rect;
  DisplayID display;
  bool operator==(const AreaTarget&) const = default;
};

struct WindowTarget {
  WindowID window;
  bool operator==(const WindowTarget&) const = default;
};

struct DisplayTarget {
  DisplayID display;
  bool operator==(const DisplayTarget&) const = default;
};

using ScreenshotTarget = std::variant<AreaTarget, WindowTarget, DisplayTarget>;

struct ScreenshotRequest {
  ScreenshotTarget target;
  // For a window target: whether the picture keeps the window's drop shadow.
  bool includesWindowShadow = false;
  bool showsCursor = false;

  bool operator==(const ScreenshotRequest&) const = default;
};

}  // namespace quorvel
