#pragma once
// Whether a compositing manager draws the screen of a connection (CompositingManager asks).
namespace quorvel {

class X11Connection;

bool compositorRuns(const X11Connection& connection);

}  // namespace quorvel
