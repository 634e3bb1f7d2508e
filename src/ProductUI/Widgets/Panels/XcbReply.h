#pragma once
// A reply of the X server, freed by its owner. Included only from the panels' .cpp files.
#include <cstdlib>
#include <memory>

namespace quorvel {

struct XcbReplyRelease {
  void operator()(void* reply) const { std::free(reply); }
};

template <class T>
using XcbReply = std::unique_ptr<T, XcbReplyRelease>;

}  // namespace quorvel
