/*
 * Answers from the calling thread's current task context, looked up anew at each call; with no
 * context, nothing is cancelled and no handler is installed.
 */
#include "QuorvelCore/Concurrency/Cancellation.h"

#include "QuorvelCore/Concurrency/TaskContext.h"

namespace quorvel {

std::string Cancelled::reason() const { return "The task was cancelled."; }

bool isCancelled() noexcept {
  const detail::TaskContext* context = detail::currentTaskContext();
  return context && context->stopToken.stop_requested();
}

std::stop_token currentStopToken() noexcept {
  const detail::TaskContext* context = detail::currentTaskContext();
  // A default token has no stop state, so its stop_requested() stays false.
  return context ? context->stopToken : std::stop_token{};
}

Expected<void, Cancelled> checkCancellation() noexcept {
  if (isCancelled()) {
    return unexpected(Cancelled{});
  }
  return {};
}

CancellationHandler::CancellationHandler(Job handler) {
  if (const detail::TaskContext* context = detail::currentTaskContext()) {
    callback_.emplace(context->stopToken, std::move(handler));
  }
}

}  // namespace quorvel
