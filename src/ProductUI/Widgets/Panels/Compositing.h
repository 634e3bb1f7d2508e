#pragma once
// Whether a compositing manager draws the X screen the application shows on (CompositingManager asks):
// only then do see-through windows show what lies beneath them.
namespace quorvel {

// False off X11, where the question does not arise.
bool compositorRuns();

}  // namespace quorvel
