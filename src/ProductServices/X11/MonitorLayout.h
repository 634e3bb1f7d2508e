#pragma once
// From the X screen's monitors, in root-window pixels, to the capture model's displays in points and
// back. One pixel scale holds for the whole X screen. Points count from the primary monitor's top-left
// corner (the quartzGlobal space); the appKitGlobal frame flips y at the primary's bottom edge.
#include <optional>
#include <vector>

#include "CaptureBar/Geometry/DisplayLayout.h"
#include "Understanding/Pictures/PixelRect.h"

namespace quorvel::MonitorLayout {

struct Monitor {
  DisplayID id;
  bool primary = false;
  // In root-window pixels.
  PixelRect pixels;
  bool operator==(const Monitor&) const = default;
};

struct Display {
  DisplayDescription description;
  PixelRect pixels;
  bool operator==(const Display&) const = default;
};

// The primary monitor first (the first listed when none is marked), then the others in their order;
// monitors without area are left out. A scale that is not above 0 counts as 1.
std::vector<Display> displays(std::vector<Monitor> monitors, double pixelScale);
DisplayLayout layout(const std::vector<Display>& displays);

// The usable part of the display under a point in the appKitGlobal space (the primary's when none
// holds it): the work area, in root pixels, cut to the display; the whole display when they do not
// overlap or there is no work area. The zero rectangle without displays.
ScreenRect usableFrame(const std::vector<Display>& displays, ScreenPoint appKitPoint,
                       const std::optional<PixelRect>& workArea);

// The root pixels of an area given in points in the display's own space: cut to the display and
// rounded to whole pixels, at least one pixel each way. An area that rounding pushes past the display
// keeps its size and moves back inside. Nothing for an empty area or one outside the display.
std::optional<PixelRect> areaPixels(const Display& display, const ScreenRect& area);

}  // namespace quorvel::MonitorLayout
