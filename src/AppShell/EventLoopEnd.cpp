/*
 * Ends the main loop with exit code 0, without asking the windows.
 */
#include "AppShell/EventLoopEnd.h"

#include <QCoreApplication>

namespace quorvel {

void endEventLoop() { QCoreApplication::exit(0); }

}  // namespace quorvel
