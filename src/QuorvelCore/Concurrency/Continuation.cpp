/*
 * Words the two signs of a dropped continuation: the exception thrown in the awaiting task and a
 * notice on standard error.
 */
#include "QuorvelCore/Concurrency/Continuation.h"

#include <cstdio>

namespace quorvel {

AbandonedContinuation::AbandonedContinuation() : std::logic_error("a continuation was dropped without being resumed") {}

namespace detail {

void reportAbandonedContinuation() noexcept {
  std::fputs("A continuation was dropped without being resumed; its task goes on with AbandonedContinuation.\n",
             stderr);
}

}  // namespace detail
}  // namespace quorvel
