#pragma once
// The displays of the X screen: its monitors as the server reports them at each call (RandR 1.5),
// the primary first, each named by its monitor name's atom; without monitors the whole root window is
// one display. The pixel scale is the application's, one for the whole screen.
#include <memory>
#include <vector>

#include "CaptureBar/Geometry/DisplayListing.h"
#include "ProductServices/X11/MonitorLayout.h"
#include "ProductServices/X11/X11Connection.h"

namespace quorvel {

class LiveDisplayLister final : public DisplayListing {
 public:
  LiveDisplayLister(std::shared_ptr<X11Connection> connection, double pixelScale);

  DisplayLayout currentLayout() override;
  // The displays with the root pixels they cover.
  std::vector<MonitorLayout::Display> currentDisplays() const;
  // The usable frame of the display under a point in the appKitGlobal space: the window manager's
  // work area on the current desktop, cut to that display.
  ScreenRect usableFrame(ScreenPoint appKitPoint) const;

 private:
  std::shared_ptr<X11Connection> connection_;
  double pixelScale_;
};

}  // namespace quorvel
