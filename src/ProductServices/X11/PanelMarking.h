#pragma once
// Marks one of our windows as a panel before it is first shown: the property our captures and window
// lists leave out, and the window manager hints of a panel that floats on every desktop without a
// task bar or pager entry. Other X clients can still read the window (X11 hides nothing).
#include <cstdint>
#include <string>

namespace quorvel {

class X11Connection;

namespace PanelMarking {

// False when the server refused an atom.
bool mark(const X11Connection& connection, std::uint32_t window, const std::string& markerAtom);

}  // namespace PanelMarking
}  // namespace quorvel
