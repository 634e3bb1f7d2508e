/*
 * Asks CompositingManager about the selection named after the application's screen number, over
 * the connection that QtX11 hands out.
 */
#include "ProductUI/Widgets/Panels/Compositing.h"

#include "ProductUI/Widgets/Panels/QtX11.h"
#include "QuorvelCore/Desktop/CompositingManager.h"

namespace quorvel {

bool compositorRuns() {
  return CompositingManager::runs(QtX11::connection(),
                                  QtX11::atom(CompositingManager::selectionName(QtX11::screenNumber())));
}

}  // namespace quorvel
