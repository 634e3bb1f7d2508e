/*
 * Does the arithmetic on points and rectangles that layout and selection build on, and reads and
 * writes these types as JSON. Pixel sizes and grid snapping both round through devicePixels, so a
 * length and its snapped form follow one rounding rule. Comparisons are arranged so that values
 * that are not numbers fall on the rejecting side where it matters.
 */
#include "CaptureBar/Geometry/ScreenGeometry.h"

#include <algorithm>
#include <cmath>

#include "QuorvelCore/DevicePixels.h"
#include "QuorvelCore/Json/JsonFields.h"

#include <nlohmann/json.hpp>

namespace quorvel {

// For example, (30, 10) and (5, 40) give origin (5, 10), width 25 and height 30.
ScreenRect ScreenRect::spanning(ScreenPoint a, ScreenPoint b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

bool ScreenRect::isEmpty() const {
  // Checked separately because a width that is not a number would pass the test for <= 0 as false
  // and so count as an extent.
  const bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height);
  return !finite || width <= 0 || height <= 0;
}

bool ScreenRect::contains(ScreenPoint point) const {
  return minX() <= point.x && point.x < maxX() && minY() <= point.y && point.y < maxY();
}

std::optional<ScreenRect> ScreenRect::intersection(const ScreenRect& other) const {
  const double left = std::max(minX(), other.minX());
  const double right = std::min(maxX(), other.maxX());
  const double top = std::max(minY(), other.minY());
  const double bottom = std::min(maxY(), other.maxY());
  // Spans 0 to 100 and 100 to 200 give left 100 and right 100, which is no overlap.
  if (!(left < right && top < bottom)) return std::nullopt;
  return ScreenRect{left, top, right - left, bottom - top};
}

PixelSize ScreenRect::pixelSize(double scale) const {
  return {std::llround(devicePixels(width, scale)), std::llround(devicePixels(height, scale))};
}

double snappedToPixelGrid(double v, double scale) {
  // Guards the division below; the negated form also catches a scale that is not a number.
  if (!(scale > 0)) return v;
  // For example, 10.3 at scale 2 is 20.6 pixels, rounded to 21, which is 10.5 points.
  return devicePixels(v, scale) / scale;
}

void to_json(nlohmann::json& json, DisplayID id) { json = {{"rawValue", id.rawValue}}; }

void from_json(const nlohmann::json& json, DisplayID& id) {
  id.rawValue = JsonFields::integer<std::uint32_t>(json, "rawValue");
}

void to_json(nlohmann::json& json, WindowID id) { json = {{"rawValue", id.rawValue}}; }

void from_json(const nlohmann::json& json, WindowID& id) {
  id.rawValue = JsonFields::integer<std::uint32_t>(json, "rawValue");
}

void to_json(nlohmann::json& json, ScreenPoint point) { json = {{"x", point.x}, {"y", point.y}}; }

void from_json(const nlohmann::json& json, ScreenPoint& point) {
  point = {JsonFields::number(json, "x"), JsonFields::number(json, "y")};
}

void to_json(nlohmann::json& json, PixelSize size) { json = {{"width", size.width}, {"height", size.height}}; }

void from_json(const nlohmann::json& json, PixelSize& size) {
  size = {JsonFields::integer(json, "width"), JsonFields::integer(json, "height")};
}

void to_json(nlohmann::json& json, const ScreenRect& rect) {
  json = {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
}

void from_json(const nlohmann::json& json, ScreenRect& rect) {
  rect = {JsonFields::number(json, "x"), JsonFields::number(json, "y"), JsonFields::number(json, "width"),
          JsonFields::number(json, "height")};
}

}  // namespace quorvel
