#pragma once
// The rectangle a person draws, moves, resizes and nudges on one display while an area entry is
// offered. Every position it takes and keeps is in that display's own space (origin top-left, y down).
// Rectangles snap to the display's device-pixel grid, so that what is shown is what is captured.
#include <map>
#include <optional>
#include <variant>

#include "CaptureBar/Geometry/DisplayLayout.h"
#include "CaptureBar/Geometry/Magnifier.h"
#include "CaptureBar/Geometry/ScreenGeometry.h"

namespace quorvel {

struct AreaSelection {
  enum class Handle { topLeft, top, topRight, right, bottomRight, bottom, bottomLeft, left };
  enum class Direction { left, right, up, down };
  enum class NudgeMode { move, resize };

  // Drawing from the corner where the drag began.
  struct Drawing {
    ScreenPoint anchor;
    bool operator==(const Drawing&) const = default;
  };
  // Moving, with the pointer's offset from the rectangle's origin when the drag began.
  struct Moving {
    ScreenPoint grab;
    bool operator==(const Moving&) const = default;
  };
  // Resizing by a handle, from the rectangle as it was when the drag began.
  struct Resizing {
    Handle handle;
    ScreenRect from;
    bool operator==(const Resizing&) const = default;
  };
  struct None {
    bool operator==(const None&) const = default;
  };
  using Gesture = std::variant<None, Drawing, Moving, Resizing>;

  // How far from a handle, in points, a press still takes it.
  static constexpr double handleReach = 6.0;
  // The step of a large nudge, in points.
  static constexpr double largeNudge = 10.0;

  std::optional<DisplayDescription> display;
  // Absent while nothing is selected.
  std::optional<ScreenRect> rect;
  Gesture gesture = None{};
  // The last pointer position on the display, kept on it.
  std::optional<ScreenPoint> pointer;

  void clear();
  void pointerMoved(ScreenPoint point, const DisplayDescription& on);
  // Takes a handle, grabs the rectangle, or starts a new one.
  void pointerDown(ScreenPoint point, const DisplayDescription& on);
  void pointerDragged(ScreenPoint point);
  void pointerUp();
  // The nearest handle within reach; corners win ties over edge midpoints.
  std::optional<Handle> handle(ScreenPoint point) const;
  // By one device pixel when no step is given; only for a complete selection.
  void nudge(Direction direction, NudgeMode mode, std::optional<double> step);
  // The rectangle clipped to the display and snapped; a rectangle wholly off the display selects nothing.
  void select(const ScreenRect& rect, const DisplayDescription& on);
  // Half the display's width and height, centred on it.
  void selectMiddle(const DisplayDescription& on);

  // A rectangle exists and no gesture is in progress.
  bool isComplete() const;
  std::optional<PixelSize> pixelSize() const;
  // Empty without a rectangle.
  std::map<Handle, ScreenPoint> handles() const;
  // Absent without a display or pointer, and while the rectangle is being moved.
  std::optional<Magnifier> magnifier() const;

  bool operator==(const AreaSelection&) const = default;
};

}  // namespace quorvel
