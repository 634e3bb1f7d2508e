/*
 * Takes the point from Qt's space through the desktop's into the one usableFrame() is asked in,
 * then brings the rectangle back by the same route. Either conversion failing gives an empty
 * rectangle.
 */
#include "AppShell/Services/UsableScreenArea.h"

#include <optional>

#include "ProductServices/X11/LiveDisplayLister.h"
#include "ProductUI/Widgets/Panels/DesktopSpace.h"

namespace quorvel {

QRect usableScreenArea(LiveDisplayLister& displays, QPoint point) {
  // Both conversions use this one layout, so the way back matches the way there.
  const DisplayLayout layout = displays.currentLayout();
  const QPointF desktopPoint = qtToDesktop(QPointF(point));
  const std::optional<ScreenPoint> appKitPoint =
      layout.convert(ScreenPoint{desktopPoint.x(), desktopPoint.y()}, CoordinateSpace::quartzGlobal(),
                     CoordinateSpace::appKitGlobal());
  if (!appKitPoint) return {};
  const std::optional<ScreenRect> usable = layout.convert(
      displays.usableFrame(*appKitPoint), CoordinateSpace::appKitGlobal(), CoordinateSpace::quartzGlobal());
  if (!usable) return {};
  return desktopToQt(QRectF(usable->x, usable->y, usable->width, usable->height));
}

}  // namespace quorvel
