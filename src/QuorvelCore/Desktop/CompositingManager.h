#pragma once
// Whether a compositing manager draws an X screen: one announces itself by owning the selection
// _NET_WM_CM_S<screen number>. Asked afresh each time (a round trip), since one can start or stop at any
// moment. Under one, what leaves the screen goes only with its next frame, see-through windows show what
// lies beneath them, and it alone may keep windows' pixels off screen for drawing them (our own manual
// redirection is refused). Needs no xcb header.
#include <cstdint>
#include <string>

struct xcb_connection_t;

namespace quorvel::CompositingManager {

// The name of the selection a manager of the screen owns, for interning on the caller's connection.
std::string selectionName(int screenNumber);
// `selection`: the interned atom of that name.
bool runs(xcb_connection_t* connection, std::uint32_t selection);

}  // namespace quorvel::CompositingManager
