#pragma once
// Finds one window or one display by its identifier in a listing made afresh, for the recorder's
// window chooser when no window lister's listing can answer. Keeps nothing; answers nothing when the
// screen cannot be read.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductServices/X11/LiveDisplayLister.h"
#include "ProductServices/X11/ScreenContent.h"
#include "ProductServices/X11/X11Connection.h"

namespace quorvel {

class LiveContentLookup {
 public:
  struct Application {
    std::int32_t processID = -1;
    std::optional<std::string> name;
    bool operator==(const Application&) const = default;
  };

  struct DisplayListing {
    MonitorLayout::Display display;
    // The programs that own the listed windows, each once, in window order.
    std::vector<Application> applications;
    // The on-screen windows, front to back.
    std::vector<ContentWindow> windows;
  };

  LiveContentLookup(std::shared_ptr<X11Connection> connection, std::shared_ptr<LiveDisplayLister> displays,
                    std::string panelMarkerAtom);

  // Only an on-screen window.
  std::optional<ContentWindow> window(WindowID id) const;
  std::optional<DisplayListing> display(DisplayID id) const;

 private:
  std::shared_ptr<X11Connection> connection_;
  std::shared_ptr<LiveDisplayLister> displays_;
  std::string panelMarkerAtom_;
};

}  // namespace quorvel
