#pragma once
// Waiting for work on other threads to end, however long a loaded machine takes. Work still running
// after the patience has hung: the test fails saying so, and waits for the work's end before it stops,
// so that nothing the work still uses is destroyed under it. Under CTest the per-test timeout ends a
// real hang first.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "Support/Eventually.h"
#include "Support/Patience.h"

namespace quorvel::testing {

// For work that is not a task: fails saying that `what` hangs, waits until `ended()` holds (a check
// that may drive the work, as eventually's does), and stops the test with an exception, so that
// nothing is asserted about results that never came.
template <class Ended>
[[noreturn]] void stopAtHang(std::string_view what, Ended ended) {
  ADD_FAILURE() << what << " did not end: it hangs";
  while (!eventually(ended)) {
  }
  throw std::runtime_error(std::string(what) + " did not end");
}

// What the task ended with (true for a void task), or nothing when it hung: then the test has failed
// saying so, and the task has been cancelled and has ended. For threads of a test, and for tests that
// must end other work before they stop.
template <class T>
auto endOf(const TaskHandle<T>& handle, std::string_view what) {
  auto ended = blockingWait(handle, patience);
  if (!ended) {
    ADD_FAILURE() << what << " did not end: it hangs";
    handle.cancel();
    while (!eventually([&] { return handle.isFinished(); })) {
    }
  }
  return ended;
}

// What the task ended with. When it hung, the test stops there as endOf leaves it, with an exception.
template <class T>
T endedWith(const TaskHandle<T>& handle, std::string_view what) {
  auto ended = endOf(handle, what);
  if (!ended) throw std::runtime_error(std::string(what) + " did not end");
  if constexpr (!std::is_void_v<T>) return std::move(*ended);
}

}  // namespace quorvel::testing
