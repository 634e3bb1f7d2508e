/*
 * Rethrows a stored exception locally, since an exception_ptr gives no direct access to its
 * message, and writes one line about it to standard error.
 */
#include "QuorvelCore/Concurrency/TaskHandle.h"

#include <cstdio>
#include <exception>

namespace quorvel::detail {

void reportUnobservedFailure(const std::exception_ptr& failure) noexcept {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "A detached task ended with an exception nobody awaited: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "A detached task ended with an exception nobody awaited.\n");
  }
}

}  // namespace quorvel::detail
