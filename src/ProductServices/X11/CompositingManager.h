#pragma once
// Whether a compositing manager draws the screen of a connection: it owns the selection
// _NET_WM_CM_S<screen number>. Asked afresh each time (a round trip), since one can start or stop at any
// moment. Under one, what leaves the screen goes only with its next frame, and it alone may keep
// windows' pixels off screen for drawing them (our own manual redirection is refused).
namespace quorvel {

class X11Connection;

bool compositorRuns(const X11Connection& connection);

}  // namespace quorvel
