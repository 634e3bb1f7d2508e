#pragma once
// Identifiers of displays and windows, and positions, sizes and rectangles in points or device pixels.
// Which coordinate space a point or rectangle is in is never stored with it: the code that holds it
// knows (see CoordinateSpace).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

// A display's number as the display server reports it (the RandR output or monitor).
struct DisplayID {
  std::uint32_t rawValue = 0;
  bool operator==(const DisplayID&) const = default;
};

// A top-level window's number (the X11 window id).
struct WindowID {
  std::uint32_t rawValue = 0;
  bool operator==(const WindowID&) const = default;
};

struct ScreenPoint {
  double x = 0;
  double y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

struct PixelSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool operator==(const PixelSize&) const = default;
};

// (x, y) is the corner with the smallest coordinates, whichever way y grows in the rectangle's space.
struct ScreenRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  // The rectangle between two corners given in any order.
  static ScreenRect spanning(ScreenPoint a, ScreenPoint b);

  double minX() const { return x; }
  double minY() const { return y; }
  double maxX() const { return x + width; }
  double maxY() const { return y + height; }
  double midX() const { return x + width * 0.5; }
  double midY() const { return y + height * 0.5; }
  ScreenPoint origin() const { return {x, y}; }

  // No positive extent in one direction, or a value that is not finite.
  bool isEmpty() const;
  // Closed at the minimum edges, open at the maximum edges, so that neighbours never share a point.
  bool contains(ScreenPoint point) const;
  // Absent unless the overlap has a positive width and height: touching edges do not overlap.
  std::optional<ScreenRect> intersection(const ScreenRect& other) const;
  ScreenRect offsetBy(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
  // Each side times the scale, rounded to the nearest whole pixel with halves away from zero.
  PixelSize pixelSize(double scale) const;

  bool operator==(const ScreenRect&) const = default;
};

// Rounds v × scale to the nearest whole number, halves away from zero, and divides again, so that
// the value lies on the display's device-pixel grid. A scale that is not above 0 leaves v as it is.
double snappedToPixelGrid(double v, double scale);

// Keyed objects named after the fields ("rawValue"; "x", "y"; "width", "height"). Reading ignores
// unknown keys and throws nlohmann::json::exception for a missing key or a value of another type.
void to_json(nlohmann::json& json, DisplayID id);
void from_json(const nlohmann::json& json, DisplayID& id);
void to_json(nlohmann::json& json, WindowID id);
void from_json(const nlohmann::json& json, WindowID& id);
void to_json(nlohmann::json& json, ScreenPoint point);
void from_json(const nlohmann::json& json, ScreenPoint& point);
void to_json(nlohmann::json& json, PixelSize size);
void from_json(const nlohmann::json& json, PixelSize& size);
void to_json(nlohmann::json& json, const ScreenRect& rect);
void from_json(const nlohmann::json& json, ScreenRect& rect);

}  // namespace quorvel

template <>
struct std::hash<quorvel::DisplayID> {
  std::size_t operator()(quorvel::DisplayID id) const noexcept { return std::hash<std::uint32_t>{}(id.rawValue); }
};

template <>
struct std::hash<quorvel::WindowID> {
  std::size_t operator()(quorvel::WindowID id) const noexcept { return std::hash<std::uint32_t>{}(id.rawValue); }
};
