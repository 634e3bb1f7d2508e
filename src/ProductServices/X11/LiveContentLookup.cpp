/*
 * Both lookups ask ScreenAccess first and read the window tree from the server on every call, so
 * no state carries over from one call to the next. A display is looked for before the windows are
 * read, so an unknown identifier costs no walk of the tree.
 */
#include "ProductServices/X11/LiveContentLookup.h"

#include <algorithm>

#include "ProductServices/X11/ScreenAccess.h"
#include "ProductServices/X11/WindowTree.h"

namespace quorvel {

LiveContentLookup::LiveContentLookup(std::shared_ptr<X11Connection> connection,
                                     std::shared_ptr<LiveDisplayLister> displays, std::string panelMarkerAtom)
    : connection_(std::move(connection)),
      displays_(std::move(displays)),
      panelMarkerAtom_(std::move(panelMarkerAtom)) {}

std::optional<ContentWindow> LiveContentLookup::window(WindowID id) const {
  if (!ScreenAccess::isAllowed(connection_.get())) return std::nullopt;
  for (ContentWindow& window : WindowTree::read(*connection_, panelMarkerAtom_)) {
    if (window.id == id && window.isOnScreen) return std::move(window);
  }
  return std::nullopt;
}

std::optional<LiveContentLookup::DisplayListing> LiveContentLookup::display(DisplayID id) const {
  if (!ScreenAccess::isAllowed(connection_.get())) return std::nullopt;
  const auto displays = displays_->currentDisplays();
  const auto found =
      std::ranges::find_if(displays, [id](const MonitorLayout::Display& each) { return each.description.id == id; });
  if (found == displays.end()) return std::nullopt;
  DisplayListing listing{*found, {}, {}};
  for (ContentWindow& window : WindowTree::read(*connection_, panelMarkerAtom_)) {
    // The owner is copied out before the window may be moved away below, and before the on-screen
    // check, so a program with only hidden windows is listed too. Windows of processes 7, 9 and 7
    // with matching names give two applications, 7 then 9.
    const Application owner{window.processID, window.appName};
    if (std::ranges::find(listing.applications, owner) == listing.applications.end()) {
      listing.applications.push_back(owner);
    }
    if (window.isOnScreen) listing.windows.push_back(std::move(window));
  }
  return listing;
}

}  // namespace quorvel
