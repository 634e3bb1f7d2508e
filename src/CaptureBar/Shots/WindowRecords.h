#pragma once
// One window as the display server reports it, and as the capture model lists it.
#include <cstdint>
#include <optional>
#include <string>

#include "CaptureBar/Geometry/ScreenGeometry.h"

namespace quorvel {

struct ReportedWindow {
  WindowID id;
  // In points in the quartzGlobal space.
  ScreenRect quartzFrame;
  // 0 for ordinary application windows; panels that float above them are on other layers.
  std::int64_t layer = 0;
  // The owning process, or -1 when it is not known.
  std::int32_t processID = -1;
  std::optional<std::string> appName;
  std::optional<std::string> title;

  bool operator==(const ReportedWindow&) const = default;
};

struct ListedWindow {
  WindowID id;
  // In the own space of `display`, the display that holds the largest part of the window.
  ScreenRect frame;
  DisplayID display;
  std::optional<std::string> appName;
  std::optional<std::string> title;
  // One of this application's floating panels: listed, but never hit, highlighted or stepped to.
  bool isOwn = false;

  bool operator==(const ListedWindow&) const = default;
};

}  // namespace quorvel
