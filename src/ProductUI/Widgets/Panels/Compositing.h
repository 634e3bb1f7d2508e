#pragma once
// Whether a compositing manager draws the X screen the application shows on: only then do see-through
// windows show what lies beneath them. Asked afresh each time, since one can start or stop at any moment.
namespace quorvel {

// False off X11, where the question does not arise.
bool compositorRuns();

}  // namespace quorvel
