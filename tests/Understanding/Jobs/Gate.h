#pragma once
// A call that holds until the test lets it end. A cancellable gate also ends when the calling task is
// cancelled (with `cancelled`, as a live reader does); one that is not stands for work that finishes
// whatever happens, such as a store's write. Any thread may open it.
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

template <class T>
class Gate {
 public:
  using Result = Expected<T, UnderstandingError>;

  explicit Gate(bool cancellable = true) : cancellable_(cancellable) {}

  Task<Result> pass() {
    auto slot = std::make_shared<Slot>();
    {
      std::lock_guard lock(mutex_);
      slots_.push_back(slot);
      ++arrivals_;
    }
    CancellationHandler onCancel([slot, cancellable = cancellable_] {
      if (cancellable) slot->settle(unexpected(UnderstandingError::cancelled()));
    });
    // Named first: g++ 12 destroys a capturing lambda written inside a co_await expression twice.
    auto park = [slot](Continuation<Result> continuation) { slot->wait(std::move(continuation)); };
    co_return co_await withContinuation<Result>(std::move(park));
  }

  // Ends the oldest reading still held with `result`; false when none is held.
  bool open(Result result) {
    std::lock_guard lock(mutex_);
    for (const std::shared_ptr<Slot>& slot : slots_) {
      if (slot->settle(result)) return true;
    }
    return false;
  }

  // How many readings have come to the gate so far.
  std::size_t arrivals() const {
    std::lock_guard lock(mutex_);
    return arrivals_;
  }

 private:
  // Settled once, by the test or by cancellation, whether or not the reading waits already.
  struct Slot {
    std::mutex mutex;
    bool settled = false;
    std::optional<Result> early;
    std::optional<Continuation<Result>> waiting;

    bool settle(Result result) {
      std::optional<Continuation<Result>> continuation;
      {
        std::lock_guard lock(mutex);
        if (settled) return false;
        settled = true;
        if (!waiting) {
          early = std::move(result);
          return true;
        }
        continuation = std::move(waiting);
      }
      continuation->resume(std::move(result));
      return true;
    }

    void wait(Continuation<Result> continuation) {
      std::optional<Result> result;
      {
        std::lock_guard lock(mutex);
        if (!early) {
          waiting = std::move(continuation);
          return;
        }
        result = std::move(early);
      }
      continuation.resume(std::move(*result));
    }
  };

  const bool cancellable_;
  mutable std::mutex mutex_;
  std::deque<std::shared_ptr<Slot>> slots_;
  std::size_t arrivals_ = 0;
};

}  // namespace quorvel
