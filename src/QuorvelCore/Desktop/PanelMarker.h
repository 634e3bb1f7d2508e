#pragma once
// The window property by which the application marks its own panels and overlays (the capture bar,
// its overlays, notices, the shot preview), so that window lists and captures leave them out. X11
// cannot hide a window from other clients, so only our own readers honour it.
#include <string>

#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel::PanelMarker {

// "_<SLUG>_PANEL", the slug upper-cased; any type and value, its presence marks the window.
std::string atomName(const ProductIdentity& identity);

}  // namespace quorvel::PanelMarker
