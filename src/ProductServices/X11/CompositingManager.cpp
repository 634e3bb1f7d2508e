/*
 * Resolves the compositor selection of the connection's own screen to an atom and asks whether a
 * manager runs there.
 */
#include "ProductServices/X11/CompositingManager.h"

#include "ProductServices/X11/X11Connection.h"
#include "QuorvelCore/Desktop/CompositingManager.h"

namespace quorvel {

bool compositorRuns(const X11Connection& connection) {
  return CompositingManager::runs(connection.xcb(),
                                  connection.atom(CompositingManager::selectionName(connection.screenNumber())));
}

}  // namespace quorvel
