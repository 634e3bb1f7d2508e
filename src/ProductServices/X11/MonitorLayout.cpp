/*
 * Converts between the root pixels in which X reports monitors and the points in which the capture
 * model describes displays. Monitors go through displays() first, whose list has the primary in
 * front; usableFrame() relies on that order, because it measures its result from the first entry.
 * areaPixels() goes the opposite way, from points within one display back to root pixels. No state
 * is kept between calls.
 */
#include "ProductServices/X11/MonitorLayout.h"

#include <algorithm>
#include <cmath>

#include "QuorvelCore/DevicePixels.h"

namespace quorvel::MonitorLayout {
namespace {

std::optional<PixelRect> overlap(const PixelRect& a, const PixelRect& b) {
  const std::int64_t left = std::max(a.x, b.x);
  const std::int64_t top = std::max(a.y, b.y);
  const std::int64_t right = std::min(a.x + a.width, b.x + b.width);
  const std::int64_t bottom = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that only touch share no pixel and count as apart, so a returned rectangle is at
  // least one pixel each way.
  if (right <= left || bottom <= top) return std::nullopt;
  return PixelRect{left, top, right - left, bottom - top};
}

// The appKitGlobal frame of root pixels, given the primary monitor's pixels.
ScreenRect appKitFrame(const PixelRect& pixels, const PixelRect& primary, double scale) {
  const double x = static_cast<double>(pixels.x - primary.x) / scale;
  const double quartzY = static_cast<double>(pixels.y - primary.y) / scale;
  const double width = static_cast<double>(pixels.width) / scale;
  const double height = static_cast<double>(pixels.height) / scale;
  const double primaryHeight = static_cast<double>(primary.height) / scale;
  // The y of the result is the frame's bottom edge, counted upwards from the primary's bottom
  // edge. At scale 2, with a primary 2160 pixels high, a monitor 1440 pixels high whose top is
  // level with it gets 1080 - (0 + 720) = 360.
  return {x, primaryHeight - (quartzY + height), width, height};
}

}  // namespace

std::vector<Display> displays(std::vector<Monitor> monitors, double pixelScale) {
  const double scale = pixelScale > 0 ? pixelScale : 1;
  // Done before the primary is looked for, so that a marked monitor without area cannot become the
  // origin.
  std::erase_if(monitors,
                [](const Monitor& monitor) { return monitor.pixels.width <= 0 || monitor.pixels.height <= 0; });
  if (monitors.empty()) return {};
  const auto primary = std::ranges::find_if(monitors, &Monitor::primary);
  // Moves the primary to the front and shifts only those before it: A, B, P, C becomes P, A, B, C.
  if (primary != monitors.end()) std::rotate(monitors.begin(), primary, primary + 1);
  const PixelRect origin = monitors.front().pixels;
  std::vector<Display> result;
  for (const Monitor& monitor : monitors) {
    result.push_back(
        {DisplayDescription(monitor.id, appKitFrame(monitor.pixels, origin, scale), scale, 0), monitor.pixels});
  }
  return result;
}

DisplayLayout layout(const std::vector<Display>& displays) {
  DisplayLayout result;
  for (const Display& display : displays) result.displays.push_back(display.description);
  return result;
}

ScreenRect usableFrame(const std::vector<Display>& displays, ScreenPoint appKitPoint,
                       const std::optional<PixelRect>& workArea) {
  if (displays.empty()) return {};
  auto chosen = std::ranges::find_if(
      displays, [&](const Display& display) { return display.description.appKitFrame.contains(appKitPoint); });
  if (chosen == displays.end()) chosen = displays.begin();
  const std::optional<PixelRect> usable = workArea ? overlap(*workArea, chosen->pixels) : std::nullopt;
  if (!usable) return chosen->description.appKitFrame;
  // The flip is measured from the first display, not the chosen one, since the appKitGlobal space
  // hangs on the primary.
  return appKitFrame(*usable, displays.front().pixels, chosen->description.pixelScale);
}

std::optional<PixelRect> areaPixels(const Display& display, const ScreenRect& area) {
  if (area.isEmpty()) return std::nullopt;
  const auto clipped = area.intersection(display.description.bounds());
  if (!clipped) return std::nullopt;
  const double scale = display.description.pixelScale;
  const PixelSize size = clipped->pixelSize(scale);
  if (size.width < 1 || size.height < 1) return std::nullopt;
  // Capped to the display, which also keeps the upper bounds of the clamps below from going
  // negative.
  const std::int64_t width = std::min(size.width, display.pixels.width);
  const std::int64_t height = std::min(size.height, display.pixels.height);
  // On a display 1920 pixels wide, an area 10 pixels wide whose x rounds to 1911 starts at 1910
  // instead.
  const std::int64_t x =
      std::clamp<std::int64_t>(std::llround(devicePixels(clipped->x, scale)), 0, display.pixels.width - width);
  const std::int64_t y =
      std::clamp<std::int64_t>(std::llround(devicePixels(clipped->y, scale)), 0, display.pixels.height - height);
  return PixelRect{display.pixels.x + x, display.pixels.y + y, width, height};
}

}  // namespace quorvel::MonitorLayout
