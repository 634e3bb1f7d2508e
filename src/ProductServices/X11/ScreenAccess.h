#pragma once
// Whether this process may read the screen. On an X display every client may, except on the X server
// of a Wayland session, which shows only the windows of X clients: a capture there would miss most of
// the screen, so it counts as not allowed. Asked afresh at every call.
#include <cstdint>

#include "ProductServices/X11/X11Connection.h"

namespace quorvel::ScreenAccess {

// False without a connection or with a broken one.
bool isAllowed(const X11Connection* connection);
// xcb's error number of a broken connection, 0 for a working one.
std::int64_t connectionError(const X11Connection& connection);

}  // namespace quorvel::ScreenAccess
