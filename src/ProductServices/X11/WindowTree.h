#pragma once
// Reads the X screen's windows, front to back. Under a window manager that speaks EWMH its stacking
// list orders the managed windows, below the windows that bypass it; otherwise the root's children
// do. Each top-level stands for the client inside it that carries WM_STATE (itself when none does).
// Properties written by other clients are read with caps, checked for their type and turned into
// valid UTF-8.
#include <string>
#include <vector>

#include "ProductServices/X11/ScreenContent.h"
#include "ProductServices/X11/X11Connection.h"

namespace quorvel::WindowTree {

std::vector<ContentWindow> read(const X11Connection& connection, const std::string& panelMarkerAtom);

}  // namespace quorvel::WindowTree
