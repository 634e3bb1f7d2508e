/*
 * Counts each request under the lock that `requestCount` also takes; the task itself never waits
 * for anything.
 */
#include "ProductUI/Models/Doubles/FakeLibraryReadingRetrier.h"

namespace quorvel {

Task<void> FakeLibraryReadingRetrier::readMissingAgain() {
  std::lock_guard guard(lock_);
  ++count_;
  co_return;
}

std::int64_t FakeLibraryReadingRetrier::requestCount() const {
  std::lock_guard guard(lock_);
  return count_;
}

}  // namespace quorvel
