/*
 * Builds the selection's name and asks the X server who owns it; the caller interns the name in
 * between.
 */
#include "QuorvelCore/Desktop/CompositingManager.h"

#include <xcb/xcb.h>

#include "QuorvelCore/Desktop/XcbReply.h"

namespace quorvel::CompositingManager {

std::string selectionName(int screenNumber) { return "_NET_WM_CM_S" + std::to_string(screenNumber); }

bool runs(xcb_connection_t* connection, std::uint32_t selection) {
  if (connection == nullptr || selection == XCB_ATOM_NONE) return false;
  const XcbReply<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
  // A null reply, as after a connection error, counts as no manager.
  return owner != nullptr && owner->owner != XCB_NONE;
}

}  // namespace quorvel::CompositingManager
