#pragma once
// What a fixture's helper does when its wait for work on another thread reached the patience: the test
// fails saying that the work hangs, waits for as long as the work takes to end (`ended` is a wait of its
// own that may give up again), so that nothing the work still uses is destroyed under it, and stops there
// with an exception instead of going on to results that never came.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel::testing {

template <class Ended>
[[noreturn]] void stopAtHang(std::string_view what, Ended ended) {
  ADD_FAILURE() << what << " did not end: it hangs";
  while (!ended()) {
  }
  throw std::runtime_error(std::string(what) + " did not end");
}

}  // namespace quorvel::testing
