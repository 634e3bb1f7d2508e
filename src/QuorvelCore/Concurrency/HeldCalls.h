#pragma once
// Lets a test hold the calls of one operation of a double and release them one by one, to see what
// the caller does while they wait. Thread-safe; a call is resumed on its own executor, never inside
// the release.
#include <cstddef>
#include <deque>
#include <mutex>

#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class HeldCalls {
 public:
  // From now on, every call waits in `pass()` until released.
  void hold();
  // Releases the oldest waiting call; false when none waits.
  bool releaseOne();
  // Releases every waiting call and stops holding.
  void releaseAll();
  std::size_t waiting() const;

  // Goes on at once unless calls are held.
  Task<void> pass();

 private:
  mutable std::mutex lock_;
  bool holding_ = false;
  std::deque<Continuation<void>> waiting_;
};

}  // namespace quorvel
