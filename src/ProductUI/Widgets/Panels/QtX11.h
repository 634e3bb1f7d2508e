#pragma once
// The X display connection that Qt opened for the application, for the few things about our panels
// that Qt has no call for. Everything here answers "nothing" when the application does not run on X11
// (the offscreen platform of the tests, a Wayland session later).
#include <cstdint>
#include <string_view>

struct xcb_connection_t;

namespace quorvel::QtX11 {

// Null when the application is not on X11.
xcb_connection_t* connection();
// The root window of the X screen the application shows on; 0 when not on X11.
std::uint32_t root();
// The number of that X screen; 0 when not on X11.
int screenNumber();
// The atom of a name, interned once; 0 when not on X11 or the server refuses. Main thread only.
std::uint32_t atom(std::string_view name);

}  // namespace quorvel::QtX11
