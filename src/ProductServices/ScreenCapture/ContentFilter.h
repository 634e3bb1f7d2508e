#pragma once
// What the person chose to record on the X screen, as the window chooser found it: a client window
// with the process that claims it, or a display with our own windows that stay out of its picture.
// The recording's source is a plain value the journal keeps; this travels beside it until the capture
// starts (ContentFilterRegistry).
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "CaptureBar/Geometry/ScreenGeometry.h"
#include "ProductServices/X11/ScreenContent.h"
#include "VideoRecorderModel/CaptureArea.h"

namespace quorvel {

struct ContentFilter {
  struct Window {
    // The client window the application draws into.
    WindowID window;
    // The window's claimed process (_NET_WM_PID), -1 when it names none on this machine; it only picks the
    // sound.
    std::int32_t processID = -1;

    bool operator==(const Window&) const = default;
  };

  struct Display {
    // The monitor and our own panels and floating windows to leave out.
    DisplayFilter filter;
    // Our own ordinary windows, which stay in the picture.
    std::vector<WindowID> keptWindows;

    bool operator==(const Display&) const = default;
  };

  std::variant<Window, Display> content;
  // Only this part of a display, in points within it.
  std::optional<CaptureRect> area;

  bool isDisplay() const { return std::holds_alternative<Display>(content); }
  bool operator==(const ContentFilter&) const = default;
};

}  // namespace quorvel
