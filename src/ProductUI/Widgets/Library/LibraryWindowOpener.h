#pragma once
// A process-wide place for the action that opens (or brings forward) the library window, so that code
// outside any window (the tray, the menu command, the shell) can open it. Main thread only.
#include <functional>

namespace quorvel::LibraryWindowOpener {

// Replaces any earlier action.
void capture(std::function<void()> openMain);
bool canOpen();
// False, doing nothing, before any action was captured.
bool open();

}  // namespace quorvel::LibraryWindowOpener
