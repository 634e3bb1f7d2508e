#pragma once
// The recorder's live side: the lookups through which the window chooser finds the window or display
// that the capture bar named. Until they are pointed at the capture side's window lister, the chooser
// lists afresh for each question. Made once for the application, shared so that the chooser's lookups
// can hold it weakly; used on the main executor.
#include <cstdint>
#include <memory>

#include "ProductServices/Recorder/ContentSharingWindowPicker.h"
#include "ProductServices/X11/LiveContentLookup.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

class LiveDisplayLister;
class LiveWindowLister;
class X11Connection;

class LiveRecorder final : public std::enable_shared_from_this<LiveRecorder> {
 public:
  using LookUpWindow = ContentSharingWindowPicker::LookUpWindow;
  using LookUpDisplay = ContentSharingWindowPicker::LookUpDisplay;

  // What the recorder uses of the capture side, shared with it.
  struct Services {
    ProductIdentity identity;
    std::shared_ptr<X11Connection> connection;
    std::shared_ptr<LiveDisplayLister> displays;
    // The capture bar's window listing.
    std::shared_ptr<LiveWindowLister> windows;
  };

  explicit LiveRecorder(Services services);

  // Points the lookups at the capture bar's listing: a window or display chosen on the bar is found in
  // its last listing when that is at most 2 seconds old, else in a new one.
  void useListing();
  void useLookups(LookUpWindow window, LookUpDisplay display);

  // The lookups the chooser is made with: they hold this recorder weakly, find nothing once it is gone,
  // and otherwise ask `findWindow` and `findDisplay`.
  LookUpWindow chooserWindowLookup();
  LookUpDisplay chooserDisplayLookup();

  // What the chooser asks: the lookups when set, else a listing made afresh.
  Task<std::optional<ContentWindow>> findWindow(std::uint32_t windowID);
  Task<std::optional<LiveContentLookup::DisplayListing>> findDisplay(std::uint32_t displayID);

  LookUpWindow lookUpWindow;
  LookUpDisplay lookUpDisplay;

 private:
  ProductIdentity identity_;
  std::int32_t ownProcessID_;
  std::shared_ptr<LiveWindowLister> windows_;
  std::shared_ptr<const LiveContentLookup> contentLookup_;
};

}  // namespace quorvel
