/*
 * Races a timer against the task's stop token: both complete one rendezvous, and whichever is
 * first decides between success and Cancelled.
 */
#include "QuorvelCore/Concurrency/Sleep.h"

#include "QuorvelCore/Concurrency/TaskContext.h"
#include "QuorvelCore/Concurrency/TimerService.h"

namespace quorvel::detail {

bool SleepAwaiter::await_ready() const noexcept { return currentTaskContext()->stopToken.stop_requested(); }

bool SleepAwaiter::await_suspend(std::coroutine_handle<> awaiting) {
  TaskContext& context = *currentTaskContext();
  woken_ = std::make_shared<Rendezvous<bool>>();
  // Keeps the rendezvous alive until park() returns, when the task may already have resumed
  // elsewhere and destroyed this awaiter.
  std::shared_ptr<Rendezvous<bool>> woken = woken_;
  // Both may fire at once, on any thread; the rendezvous lets the first one through.
  onCancel_.emplace(context.stopToken, [woken] { woken->complete(false); });
  timer_ = TimerService::shared().schedule(clock_, deadline_, [woken] { woken->complete(true); });
  return woken->park(awaiting, *context.executor);
}

Expected<void, Cancelled> SleepAwaiter::await_resume() {
  onCancel_.reset();
  if (timer_ != 0) {
    TimerService::shared().cancel(timer_);
  }
  // Null when await_ready() saw a stop request, since await_suspend() then never ran.
  if (woken_ && woken_->take()) {
    return {};
  }
  return unexpected(Cancelled{});
}

}  // namespace quorvel::detail
