#pragma once
// What one listing of the X screen found: its windows from front to back and its displays. The
// capturers work on the last listing and list again only when a target is missing from it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CaptureBar/Geometry/ScreenGeometry.h"
#include "ProductServices/X11/MonitorLayout.h"
#include "Understanding/Pictures/PixelRect.h"

namespace quorvel {

struct ContentWindow {
  // The client window, which the application drew into.
  WindowID id;
  // The child of the root that holds the client: the window manager's frame, or the client itself.
  std::uint32_t topLevel = 0;
  // The top-level's rectangle in root pixels, border included.
  PixelRect frame;
  // -1 when the window does not tell or its client runs on another machine.
  std::int32_t processID = -1;
  std::optional<std::string> appName;
  std::optional<std::string> title;
  // 0 for ordinary windows; docks, menus, notifications, windows kept above and windows that bypass
  // the window manager float above them.
  std::int64_t layer = 0;
  // Mapped, not hidden, on the current desktop and not fully transparent.
  bool isOnScreen = false;
  // One of this application's panels, marked so by the interface.
  bool isPanel = false;

  bool operator==(const ContentWindow&) const = default;
};

struct ScreenContent {
  std::vector<ContentWindow> windows;
  std::vector<MonitorLayout::Display> displays;

  const ContentWindow* window(WindowID id) const;
  const MonitorLayout::Display* display(DisplayID id) const;
};

// A display as a display or area capture shows it: without the windows listed as excluded.
struct DisplayFilter {
  MonitorLayout::Display display;
  // Top-level windows whose pixels stay out of the picture.
  std::vector<std::uint32_t> excludedTopLevels;

  bool operator==(const DisplayFilter&) const = default;
};

}  // namespace quorvel
