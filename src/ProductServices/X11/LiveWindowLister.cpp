/*
 * listContent() reads windows and displays together and stores them as one listing, which the
 * lookups, the own-window queries and the display filter then share. listWindows() always makes a
 * new listing, and displayFilter() does so only when the stored one shows nothing of this process.
 * The capture bar's list is put together from the result by WindowListAssembly.
 */
#include "ProductServices/X11/LiveWindowLister.h"

#include <algorithm>

#include "CaptureBar/Shots/WindowListAssembly.h"
#include "ProductServices/ProductServicesModule.h"
#include "ProductServices/X11/ScreenAccess.h"
#include "ProductServices/X11/WindowTree.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

// Turns root pixels into points measured from the primary display's top left corner; the primary
// is the first display listed. With the primary at x 1920 and scale 2, a window at x 2120 lands at
// 100. Without displays the frame is empty, which also avoids reading a missing first element.
ScreenRect quartzFrame(const PixelRect& frame, const ScreenContent& content) {
  if (content.displays.empty()) return {};
  const MonitorLayout::Display& primary = content.displays.front();
  const double scale = primary.description.pixelScale;
  return {static_cast<double>(frame.x - primary.pixels.x) / scale,
          static_cast<double>(frame.y - primary.pixels.y) / scale, static_cast<double>(frame.width) / scale,
          static_cast<double>(frame.height) / scale};
}

}  // namespace

LiveWindowLister::LiveWindowLister(std::shared_ptr<X11Connection> connection,
                                   std::shared_ptr<LiveDisplayLister> displays, std::string panelMarkerAtom,
                                   std::int32_t ownProcessID)
    : connection_(std::move(connection)),
      displays_(std::move(displays)),
      panelMarkerAtom_(std::move(panelMarkerAtom)),
      ownProcessID_(ownProcessID) {}

Expected<ScreenContent, WindowListingError> LiveWindowLister::listContent() {
  if (!ScreenAccess::isAllowed(connection_.get())) return unexpected(WindowListingError::screenRecordingNotAllowed());
  ScreenContent content{WindowTree::read(*connection_, panelMarkerAtom_), displays_->currentDisplays()};
  // Checked after both reads, since neither returns an error of its own here. Returning before
  // content_ is set is what keeps the previous listing.
  if (connection_->hasFailed()) {
    QuorvelCore::logger(ProductServicesModule::logCategory)
        ->error("listing the windows failed: code {}", ScreenAccess::connectionError(*connection_));
    return unexpected(WindowListingError::failed(ScreenAccess::connectionError(*connection_)));
  }
  // One copy is kept and the other returned, so a caller may change its own freely.
  content_ = content;
  listedAt_ = ContinuousClock::now();
  return content;
}

Task<Expected<std::vector<ListedWindow>, WindowListingError>> LiveWindowLister::listWindows() {
  auto listed = listContent();
  if (!listed) co_return unexpected(listed.error());
  std::vector<ReportedWindow> reported;
  std::vector<WindowID> order;
  for (const ContentWindow& window : listed->windows) {
    // Every window is reported, but only on-screen ones enter the order, which keeps the listing's
    // sequence.
    reported.push_back(
        {window.id, quartzFrame(window.frame, *listed), window.layer, window.processID, window.appName, window.title});
    if (window.isOnScreen) order.push_back(window.id);
  }
  auto windows = WindowListAssembly::assemble(reported, order, MonitorLayout::layout(listed->displays), ownProcessID_);
  QuorvelCore::logger(ProductServicesModule::logCategory)
      ->info("windows listed: {} of {} reported", windows.size(), reported.size());
  co_return windows;
}

std::optional<ContentWindow> LiveWindowLister::window(WindowID id) const {
  if (!content_) return std::nullopt;
  // Returns a copy, because the next listing replaces content_ and would leave a pointer into it
  // dangling.
  if (const ContentWindow* found = content_->window(id)) return *found;
  return std::nullopt;
}

std::optional<MonitorLayout::Display> LiveWindowLister::display(DisplayID id) const {
  if (!content_) return std::nullopt;
  if (const MonitorLayout::Display* found = content_->display(id)) return *found;
  return std::nullopt;
}

std::vector<ContentWindow> LiveWindowLister::ownWindows() const {
  std::vector<ContentWindow> own;
  if (!content_) return own;
  for (const ContentWindow& window : content_->windows) {
    // Panels are left out by their marker as well as by layer, so a marked panel on layer 0 does
    // not count as an ordinary window.
    if (window.processID == ownProcessID_ && window.layer == 0 && !window.isPanel) own.push_back(window);
  }
  return own;
}

// A marked panel counts whatever process it reports. Without any listing the answer is false,
// which makes displayFilter() list first.
bool LiveWindowLister::holdsOwnWindow() const {
  return content_ && std::ranges::any_of(content_->windows, [this](const ContentWindow& window) {
           return window.processID == ownProcessID_ || window.isPanel;
         });
}

// Lists again at most once. If the new listing still shows no window of this process, the filter
// simply excludes nothing.
Expected<DisplayFilter, WindowListingError> LiveWindowLister::displayFilter(const MonitorLayout::Display& display) {
  if (!holdsOwnWindow()) {
    if (auto listed = listContent(); !listed) return unexpected(listed.error());
  }
  // Prefers the display as last listed and falls back to the caller's when that listing lacks it.
  // From here content_ is set: either it held an own window or the listing above succeeded.
  DisplayFilter filter{this->display(display.description.id).value_or(display), {}};
  for (const ContentWindow& window : content_->windows) {
    // An own window on layer 0 without the marker stays in the picture; the same window on layer 3
    // is excluded. The top-level window is recorded rather than the window's own identifier, as
    // the composer leaves out whole top-levels.
    if (window.isPanel || (window.processID == ownProcessID_ && window.layer != 0)) {
      filter.excludedTopLevels.push_back(window.topLevel);
    }
  }
  return filter;
}

}  // namespace quorvel
