#pragma once
// What the overlay of one display draws while the capture bar is up: the shading, the part left clear
// (a drawn area, a window or the whole display), the area's handles and size, the crosshair and the
// magnifier. Computed afresh by the capture bar model, never stored; an overlay draws nothing else.
#include <optional>
#include <string>
#include <vector>

#include "CaptureBar/Geometry/Magnifier.h"
#include "CaptureBar/Geometry/ScreenGeometry.h"

namespace quorvel {

struct OverlayScene {
  // No overlay on the display.
  static const OverlayScene hidden;

  bool isShown = false;
  // False lets pointer events pass through the overlay.
  bool takesPointer = false;
  // Dimmed outside `clear`.
  bool isShaded = false;
  // Left undimmed, in the display's own space; a window's frame may reach beyond the display.
  std::optional<ScreenRect> clear;
  // `clear` is a window's frame rather than a drawn area.
  bool clearIsWindow = false;
  std::optional<std::string> windowAppName;
  // The whole display is the target: unshaded and outlined.
  bool outlinesDisplay = false;
  // In the order top-left, top, top-right, right, bottom-right, bottom, bottom-left, left; empty when
  // none are drawn.
  std::vector<ScreenPoint> handles;
  // The selection's size in device pixels.
  std::optional<PixelSize> size;
  // Where the crosshair lines cross (the pointer), in the display's own space.
  std::optional<ScreenPoint> crosshair;
  std::optional<Magnifier> magnifier;
  std::optional<MagnifiedPixels> magnifierPixels;
  // The display's top inset, handed on to the views.
  double topInset = 0;

  bool operator==(const OverlayScene&) const = default;
};

inline const OverlayScene OverlayScene::hidden{};

}  // namespace quorvel
