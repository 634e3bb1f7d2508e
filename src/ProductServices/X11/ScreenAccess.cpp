/*
 * Both answers come from the connection's state at the time of the call; nothing is kept, and null
 * is ruled out before any use.
 */
#include "ProductServices/X11/ScreenAccess.h"

#include <xcb/xcb.h>

namespace quorvel::ScreenAccess {

bool isAllowed(const X11Connection* connection) {
  return connection != nullptr && !connection->hasFailed() && !connection->extensions().xwayland;
}

std::int64_t connectionError(const X11Connection& connection) { return xcb_connection_has_error(connection.xcb()); }

}  // namespace quorvel::ScreenAccess
