#pragma once
// The attached displays and the conversions between the three coordinate spaces. The order of the
// list is the display server's and decides every tie. Lookups scan the list (a handful of entries)
// and allocate nothing, cheap enough for every pointer movement.
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "CaptureBar/Geometry/CoordinateSpace.h"
#include "CaptureBar/Geometry/ScreenGeometry.h"

namespace quorvel {

struct DisplayDescription {
  DisplayID id;
  // The display's frame in the appKitGlobal space.
  ScreenRect appKitFrame;
  // Device pixels per point.
  double pixelScale = 1;
  // Points at the top of the display that content keeps clear of.
  double topInset = 0;

  DisplayDescription() = default;
  // A top inset that is not above 0 is stored as 0.
  DisplayDescription(DisplayID id, ScreenRect appKitFrame, double pixelScale, double topInset);

  // The display in its own space: (0, 0, frame width, frame height).
  ScreenRect bounds() const { return {0, 0, appKitFrame.width, appKitFrame.height}; }
  PixelSize pixelSize() const { return bounds().pixelSize(pixelScale); }

  bool operator==(const DisplayDescription&) const = default;
};

struct DisplayLayout {
  std::vector<DisplayDescription> displays;

  // The first display whose frame origin is exactly (0, 0), else the first listed; it gives the
  // height that flips y between the two global spaces.
  std::optional<DisplayDescription> primary() const;
  std::optional<DisplayDescription> display(DisplayID id) const;
  // The first display, in list order, whose own space holds the point (half-open at its far edges).
  std::optional<DisplayDescription> displayContaining(ScreenPoint point, CoordinateSpace space) const;
  // The display sharing the largest positive area with the rectangle; equal areas go to the display
  // listed first.
  std::optional<DisplayDescription> displayHoldingMostOf(const ScreenRect& rect, CoordinateSpace space) const;

  // Only the origin moves. Absent when the layout has no displays or a named display is not in it.
  std::optional<ScreenRect> convert(const ScreenRect& rect, CoordinateSpace from, CoordinateSpace to) const;
  std::optional<ScreenPoint> convert(ScreenPoint point, CoordinateSpace from, CoordinateSpace to) const;

  bool operator==(const DisplayLayout&) const = default;
};

// Keys "id", "appKitFrame", "pixelScale", "topInset"; the top inset is read back as it was written.
void to_json(nlohmann::json& json, const DisplayDescription& display);
void from_json(const nlohmann::json& json, DisplayDescription& display);

}  // namespace quorvel
