#pragma once
// Which processes own windows on the desktop: the owners (_NET_WM_PID) of the ordinary top-level
// windows on screen, as the window lister reads them, each with its toolkit application id
// (_GTK_APPLICATION_ID) and WM_CLASS class. These are what make a process a regular application to
// the sound catalog. Both texts are other programs' claims: read with a cap, made valid UTF-8, and
// never logged.
#include <memory>
#include <string>
#include <vector>

#include "ProductServices/X11/X11Connection.h"
#include "SourceCatalog/Live/LiveProcessInfoProvider.h"

namespace quorvel::DesktopWindowOwners {

// Front to back, one entry per window; windows that name no process are left out, and so are the
// application's own panels and the windows that float above the ordinary ones. Nothing when the
// connection has broken. Safe to call from any thread.
std::vector<DesktopWindowOwner> read(const X11Connection& connection, const std::string& panelMarkerAtom);

// The live process information provider's window owners, read afresh on each call.
LiveProcessInfoProvider::WindowOwners reader(std::shared_ptr<X11Connection> connection, std::string panelMarkerAtom);

}  // namespace quorvel::DesktopWindowOwners
