#include "ProductUI/Widgets/Panels/Compositing.h"

#include <xcb/xcb.h>

#include <string>

#include "ProductUI/Widgets/Panels/QtX11.h"
#include "QuorvelCore/Desktop/XcbReply.h"

namespace quorvel {

// A compositing manager owns the selection _NET_WM_CM_S<screen number>.
bool compositorRuns() {
  xcb_connection_t* xcb = QtX11::connection();
  if (xcb == nullptr) return false;
  const xcb_atom_t selection = QtX11::atom("_NET_WM_CM_S" + std::to_string(QtX11::screenNumber()));
  const XcbReply<xcb_get_selection_owner_reply_t> reply(
      xcb_get_selection_owner_reply(xcb, xcb_get_selection_owner(xcb, selection), nullptr));
  return reply != nullptr && reply->owner != XCB_NONE;
}

}  // namespace quorvel
