/*
 * Finds displays by identity, position or overlap, and carries rectangles and points between the
 * coordinate spaces. A conversion between two different spaces goes through the appKitGlobal
 * space, so each space needs only its own way in and out rather than a formula for every pair. The
 * lookups by position and by overlap rest on these conversions, and point conversion rests on
 * rectangle conversion. A space whose display is not listed gives an absent result instead of a
 * guessed position.
 */
#include "CaptureBar/Geometry/DisplayLayout.h"

#include "QuorvelCore/Json/JsonFields.h"

#include <nlohmann/json.hpp>

namespace quorvel {

// The comparison is also false for a value that is not a number, so that too is stored as 0.
DisplayDescription::DisplayDescription(DisplayID id, ScreenRect appKitFrame, double pixelScale, double topInset)
    : id(id), appKitFrame(appKitFrame), pixelScale(pixelScale), topInset(topInset > 0 ? topInset : 0) {}

std::optional<DisplayDescription> DisplayLayout::primary() const {
  for (const DisplayDescription& candidate : displays) {
    if (candidate.appKitFrame.x == 0 && candidate.appKitFrame.y == 0) return candidate;
  }
  if (displays.empty()) return std::nullopt;
  return displays.front();
}

std::optional<DisplayDescription> DisplayLayout::display(DisplayID id) const {
  for (const DisplayDescription& candidate : displays) {
    if (candidate.id == id) return candidate;
  }
  return std::nullopt;
}

std::optional<DisplayDescription> DisplayLayout::displayContaining(ScreenPoint point, CoordinateSpace space) const {
  for (const DisplayDescription& candidate : displays) {
    // Testing in the candidate's own space puts the closed edge at the top: a point on the frame's
    // appKitGlobal maxY becomes y 0 and is inside, one on its minY becomes y equal to the height
    // and is outside.
    const auto local = convert(point, space, CoordinateSpace::display(candidate.id));
    if (local && candidate.bounds().contains(*local)) return candidate;
  }
  return std::nullopt;
}

std::optional<DisplayDescription> DisplayLayout::displayHoldingMostOf(const ScreenRect& rect,
                                                                      CoordinateSpace space) const {
  const auto global = convert(rect, space, CoordinateSpace::appKitGlobal());
  if (!global) return std::nullopt;
  std::optional<DisplayDescription> best;
  double bestArea = 0;
  for (const DisplayDescription& candidate : displays) {
    const auto overlap = global->intersection(candidate.appKitFrame);
    if (!overlap) continue;
    const double area = overlap->width * overlap->height;
    // Strictly greater, so a later display with an equal area does not replace the earlier one.
    if (area > bestArea) {
      best = candidate;
      bestArea = area;
    }
  }
  return best;
}

std::optional<ScreenRect> DisplayLayout::convert(const ScreenRect& rect, CoordinateSpace from,
                                                 CoordinateSpace to) const {
  // Even an unchanged rectangle is returned only if its space exists in this layout, so that both
  // paths report an unknown display alike.
  if (from == to) {
    const auto id = from.displayID();
    const bool known = id ? display(*id).has_value() : !displays.empty();
    return known ? std::optional(rect) : std::nullopt;
  }
  const auto primaryDisplay = primary();
  if (!primaryDisplay) return std::nullopt;
  const double flipHeight = primaryDisplay->appKitFrame.height;

  // Into the appKitGlobal space first, then out of it.
  double globalX = rect.x;
  double globalY = rect.y;
  switch (from.kind()) {
    case CoordinateSpace::Kind::appKitGlobal:
      break;
    case CoordinateSpace::Kind::quartzGlobal:
      // The origin must move to the opposite horizontal edge, hence the height in the sum. With a
      // primary height of 1000, y 100 and height 200 become 1000 - 300 = 700; the way back gives
      // 1000 - (700 + 200) = 100.
      globalY = flipHeight - (rect.y + rect.height);
      break;
    case CoordinateSpace::Kind::display: {
      const auto source = display(*from.displayID());
      if (!source) return std::nullopt;
      globalX = source->appKitFrame.x + rect.x;
      // Flips about this display's own top edge, not the primary's. For a frame with y 200 and
      // height 1080, a local y 20 and height 50 become 1280 - 70 = 1210.
      globalY = source->appKitFrame.maxY() - (rect.y + rect.height);
      break;
    }
  }
  switch (to.kind()) {
    case CoordinateSpace::Kind::appKitGlobal:
      return ScreenRect{globalX, globalY, rect.width, rect.height};
    case CoordinateSpace::Kind::quartzGlobal:
      return ScreenRect{globalX, flipHeight - (globalY + rect.height), rect.width, rect.height};
    case CoordinateSpace::Kind::display: {
      const auto target = display(*to.displayID());
      if (!target) return std::nullopt;
      return ScreenRect{globalX - target->appKitFrame.x, target->appKitFrame.maxY() - (globalY + rect.height),
                        rect.width, rect.height};
    }
  }
  return std::nullopt;
}

std::optional<ScreenPoint> DisplayLayout::convert(ScreenPoint point, CoordinateSpace from, CoordinateSpace to) const {
  // With no height to account for, the flip reduces to the point's own y.
  const auto converted = convert(ScreenRect{point.x, point.y, 0, 0}, from, to);
  if (!converted) return std::nullopt;
  return converted->origin();
}

void to_json(nlohmann::json& json, const DisplayDescription& display) {
  json = {{"id", display.id},
          {"appKitFrame", display.appKitFrame},
          {"pixelScale", display.pixelScale},
          {"topInset", display.topInset}};
}

void from_json(const nlohmann::json& json, DisplayDescription& display) {
  display.id = json.at("id").get<DisplayID>();
  display.appKitFrame = json.at("appKitFrame").get<ScreenRect>();
  display.pixelScale = JsonFields::number(json, "pixelScale");
  display.topInset = JsonFields::number(json, "topInset");
}

}  // namespace quorvel
