#pragma once
// The windows and displays of the X screen, listed afresh on request and kept until the next listing,
// so that the capturers find their targets without asking the server again. One instance serves the
// capture bar, the screenshot and series capturers and the recorder's lookups. Used on the main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CaptureBar/Shots/WindowListing.h"
#include "ProductServices/X11/LiveDisplayLister.h"
#include "ProductServices/X11/ScreenContent.h"
#include "ProductServices/X11/X11Connection.h"
#include "QuorvelCore/Concurrency/Clocks.h"

namespace quorvel {

class LiveWindowLister final : public WindowListing {
 public:
  // `panelMarkerAtom` names the property of the application's own panels (PanelMarker).
  LiveWindowLister(std::shared_ptr<X11Connection> connection, std::shared_ptr<LiveDisplayLister> displays,
                   std::string panelMarkerAtom, std::int32_t ownProcessID);

  // The on-screen windows a screenshot may target, frontmost first; lists afresh.
  Task<Expected<std::vector<ListedWindow>, WindowListingError>> listWindows() override;
  // Lists afresh and keeps the result; a failure keeps the previous listing.
  Expected<ScreenContent, WindowListingError> listContent();

  const std::optional<ScreenContent>& content() const { return content_; }
  std::optional<ContinuousClock::time_point> listedAt() const { return listedAt_; }
  // Lookups in the last listing; they never ask the server.
  std::optional<ContentWindow> window(WindowID id) const;
  std::optional<MonitorLayout::Display> display(DisplayID id) const;
  // This process's ordinary windows (layer 0), in listing order.
  std::vector<ContentWindow> ownWindows() const;
  // The display without this process's panels and other floating windows; its ordinary windows stay.
  // Lists first when the last listing holds no window of this process.
  Expected<DisplayFilter, WindowListingError> displayFilter(const MonitorLayout::Display& display);

  const std::shared_ptr<X11Connection>& connection() const { return connection_; }

 private:
  bool holdsOwnWindow() const;

  std::shared_ptr<X11Connection> connection_;
  std::shared_ptr<LiveDisplayLister> displays_;
  std::string panelMarkerAtom_;
  std::int32_t ownProcessID_;
  std::optional<ScreenContent> content_;
  std::optional<ContinuousClock::time_point> listedAt_;
};

}  // namespace quorvel
