#pragma once
// The window picker on X11: while it shows, it holds the pointer (as a crosshair) and the keyboard on a
// connection of its own, so that the click lands on no program. A left click takes the frontmost listed
// window under the pointer, looking through the application's own windows and panels; Escape or another
// button cancels; a click on bare desktop is ignored. The grabs are released at every ending.
#include <cstdint>
#include <memory>
#include <string>

#include "ProductServices/Recorder/WindowPicking.h"

namespace quorvel {

class LiveWindowPicker final : public WindowPicking {
 public:
  // `displayName`: the display to pick on, $DISPLAY when empty. `panelMarkerAtom` names the property of
  // the application's own panels.
  LiveWindowPicker(std::string displayName, std::string panelMarkerAtom, std::int32_t ownProcessID);
  ~LiveWindowPicker() override;
  LiveWindowPicker(const LiveWindowPicker&) = delete;
  LiveWindowPicker& operator=(const LiveWindowPicker&) = delete;

  // Main thread. Outcomes come on the picker's own thread, or inside present() when the grabs are refused.
  void observe(Observer observer) override;
  void present() override;
  void cancel() override;

 private:
  class Session;

  std::string displayName_;
  std::string panelMarkerAtom_;
  std::int32_t ownProcessID_;
  Observer observer_;
  std::unique_ptr<Session> session_;
};

}  // namespace quorvel
