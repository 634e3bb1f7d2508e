#pragma once
// A global shortcut of ours pressed while one of our windows holds the keyboard: the window in front
// wins. The desktop hands such a press to the global grab before the window sees it, so the press is
// offered to the window's key routing first, and only a press the window has no command for acts
// globally. A shortcut recorder that is listening takes every such press as the keys it records.
#include "CaptureBar/Keys/KeyCombination.h"

namespace quorvel {

// Whether the application's active window took the keys as its own; false when no window of ours is
// active, it neither records a shortcut nor routes keys, or it has no command for them. For the main
// thread.
bool activeWindowTakesKeys(const KeyCombination& keys);

}  // namespace quorvel
