#pragma once
// What the capture overlay knows of the display or window the person pointed at, before it becomes a
// recording's source.
#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

struct OverlayDisplay {
  std::uint32_t displayID = 0;
  double widthPoints = 0;
  double heightPoints = 0;

  bool operator==(const OverlayDisplay&) const = default;
};

struct OverlayWindow {
  std::uint32_t windowID = 0;
  // As the window's owner reports them: any bytes, never trusted.
  std::optional<std::string> title;
  std::optional<std::string> appName;
  std::optional<std::string> bundleID;
  // The window's frame.
  double widthPoints = 0;
  double heightPoints = 0;

  bool operator==(const OverlayWindow&) const = default;
};

}  // namespace quorvel
