#pragma once
// The system tray of a desktop panel, as far as a tray icon needs one to show: a strip of the screen that
// owns the screen's tray selection and takes each icon that asks to dock into it, side by side. Another X
// client beside the connection under test; it answers only while the test lets it serve.
#include <xcb/xcb.h>

#include <vector>

#include "Support/X11/TestClient.h"

namespace quorvel::testing {

class TrayHost {
 public:
  // Icons are squares of the strip's height.
  TrayHost(TestClient& client, const PixelRect& strip);
  ~TrayHost();
  TrayHost(const TrayHost&) = delete;
  TrayHost& operator=(const TrayHost&) = delete;

  // Docks the icons that asked meanwhile; the icons docked so far, oldest first.
  const std::vector<xcb_window_t>& serve();
  // Where a docked icon is on the screen.
  PixelRect place(xcb_window_t icon) const;

 private:
  TestClient& client_;
  PixelRect strip_;
  xcb_window_t window_ = XCB_NONE;
  xcb_atom_t opcode_ = XCB_NONE;
  std::vector<xcb_window_t> icons_;
};

}  // namespace quorvel::testing
