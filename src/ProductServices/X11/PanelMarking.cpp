/*
 * Writes the marker, the window states and the desktop number onto a window as X properties.
 * mark() looks up every atom first, then queues the three changes and flushes them. It belongs
 * before the window is mapped: window managers expect later state changes as client messages to
 * the root, not as direct writes.
 */
#include "ProductServices/X11/PanelMarking.h"

#include <xcb/xcb.h>

#include <array>

#include "ProductServices/X11/X11Connection.h"

namespace quorvel::PanelMarking {

namespace {
// _NET_WM_DESKTOP's value for a window on every desktop.
constexpr std::uint32_t panelOnAllDesktops = 0xFFFFFFFF;
}  // namespace

bool mark(const X11Connection& connection, std::uint32_t window, const std::string& markerAtom) {
  const std::uint32_t marker = connection.atom(markerAtom);
  const std::uint32_t cardinal = XCB_ATOM_CARDINAL;
  const std::array<std::uint32_t, 3> states{connection.atom("_NET_WM_STATE_SKIP_TASKBAR"),
                                            connection.atom("_NET_WM_STATE_SKIP_PAGER"),
                                            connection.atom("_NET_WM_STATE_STICKY")};
  const std::uint32_t state = connection.atom("_NET_WM_STATE");
  const std::uint32_t desktop = connection.atom("_NET_WM_DESKTOP");
  // Checked before the first change, so a refused atom leaves the window untouched.
  if (marker == 0 || state == 0 || desktop == 0 || states[0] == 0 || states[1] == 0 || states[2] == 0) return false;
  xcb_connection_t* xcb = connection.xcb();
  const std::uint32_t one = 1;
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window, marker, cardinal, 32, 1, &one);
  // Appended, so that the states the toolkit sets (above other windows) stay.
  xcb_change_property(xcb, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, states.size(), states.data());
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window, desktop, cardinal, 32, 1, &panelOnAllDesktops);
  // The changes are unchecked requests, so true means that they were sent, not that the server
  // accepted them.
  xcb_flush(xcb);
  return true;
}

}  // namespace quorvel::PanelMarking
