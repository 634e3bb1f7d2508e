#pragma once
// A reply of the X server (or an event, or an error), freed by its owner: one owner type for the X11
// services and the interface's panels. Needs no xcb header.
#include <cstdlib>
#include <memory>

namespace quorvel {

struct XcbReplyRelease {
  void operator()(void* reply) const { std::free(reply); }
};

template <class T>
using XcbReply = std::unique_ptr<T, XcbReplyRelease>;

}  // namespace quorvel
