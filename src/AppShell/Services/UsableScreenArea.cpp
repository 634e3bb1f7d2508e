#include "AppShell/Services/UsableScreenArea.h"

#include <cmath>
#include <optional>

#include "ProductServices/X11/LiveDisplayLister.h"
#include "ProductUI/Widgets/Panels/DesktopSpace.h"

namespace quorvel {

QRect usableScreenArea(LiveDisplayLister& displays, QPoint point) {
  const DisplayLayout layout = displays.currentLayout();
  const QPoint origin = desktopOrigin();
  const std::optional<ScreenPoint> appKitPoint =
      layout.convert(ScreenPoint{double(point.x() - origin.x()), double(point.y() - origin.y())},
                     CoordinateSpace::quartzGlobal(), CoordinateSpace::appKitGlobal());
  if (!appKitPoint) return {};
  const std::optional<ScreenRect> usable = layout.convert(
      displays.usableFrame(*appKitPoint), CoordinateSpace::appKitGlobal(), CoordinateSpace::quartzGlobal());
  if (!usable) return {};
  return QRect(static_cast<int>(std::lround(usable->x)), static_cast<int>(std::lround(usable->y)),
               static_cast<int>(std::lround(usable->width)), static_cast<int>(std::lround(usable->height)))
      .translated(origin);
}

}  // namespace quorvel
