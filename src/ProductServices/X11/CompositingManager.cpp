#include "ProductServices/X11/CompositingManager.h"

#include <string>

#include "ProductServices/X11/X11Connection.h"
#include "ProductServices/X11/Xcb.h"

namespace quorvel {

bool compositorRuns(const X11Connection& connection) {
  xcb_connection_t* xcb = connection.xcb();
  const xcb_atom_t selection = connection.atom("_NET_WM_CM_S" + std::to_string(connection.screenNumber()));
  if (selection == XCB_ATOM_NONE) return false;
  const auto owner = Xcb::answer<xcb_get_selection_owner_reply_t>(xcb, xcb_get_selection_owner(xcb, selection),
                                                                  xcb_get_selection_owner_reply);
  return owner.reply && owner.reply->owner != XCB_NONE;
}

}  // namespace quorvel
