#pragma once
// Holds threads of the shared user-initiated pool, which has one for each core, with blocking work for
// as long as it lives: all of them, or all but `leftFree`, as a computer of that many cores leaves them
// to the application. Once released, waits until the work has let them go.
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "QuorvelCore/Concurrency/Priority.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "Support/Patience.h"

namespace quorvel::testing {

class HeldPoolThreads {
 public:
  explicit HeldPoolThreads(unsigned leftFree = 0) {
    const unsigned pool = std::max(2U, std::thread::hardware_concurrency());
    const unsigned threads = pool - std::min(leftFree, pool);
    for (unsigned each = 0; each < threads; ++each) {
      globalExecutor(Priority::userInitiated).enqueue([state = state_] {
        std::unique_lock lock(state->mutex);
        ++state->held;
        state->changed.notify_all();
        state->changed.wait(lock, [&] { return state->released; });
        --state->held;
        state->changed.notify_all();
      });
    }
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, patience, [&] { return state_->held == threads; });
  }
  HeldPoolThreads(const HeldPoolThreads&) = delete;
  HeldPoolThreads& operator=(const HeldPoolThreads&) = delete;
  ~HeldPoolThreads() {
    std::unique_lock lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
    state_->changed.wait_for(lock, patience, [&] { return state_->held == 0; });
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    unsigned held = 0;
    bool released = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace quorvel::testing
