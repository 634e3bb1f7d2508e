#pragma once
// The display server's time of the latest press of one of our global shortcuts. A window manager
// activates a window in the name of a user action only when asked with that action's time (an older
// one counts as stealing the focus), and the press arrives on the shortcut listener's own connection,
// not on the one that shows our windows: the listener records it here and the panels read it.
#include <cstdint>

namespace quorvel::ShortcutPressTime {

void record(std::uint32_t serverTime);
// 0, the protocol's "current time", until a press was recorded.
std::uint32_t latest();

}  // namespace quorvel::ShortcutPressTime
