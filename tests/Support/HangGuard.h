#pragma once
// Guards work on the main thread that must never block it (a file opened there, the event loop turned
// after it). A thread of its own waits for the guard to end; when the work still holds the thread far
// beyond what it takes on the busiest machine, the guard names the hang and ends the test program with a
// failure. A blocked main thread would otherwise sit until CTest's timeout, which reports no more than a
// test that ran out of time.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace quorvel::testing {

class HangGuard {
 public:
  // Far above what the guarded work takes, and below CTest's per-test timeout.
  static constexpr std::chrono::seconds bound{300};

  explicit HangGuard(std::string what)
      : watcher_([this, what = std::move(what)] {
          std::unique_lock hold(lock_);
          if (ended_.wait_for(hold, bound, [this] { return done_; })) return;
          std::fprintf(stderr, "the main thread hung: %s did not return control to it\n", what.c_str());
          std::fflush(stderr);
          std::_Exit(EXIT_FAILURE);
        }) {}
  ~HangGuard() {
    {
      const std::lock_guard hold(lock_);
      done_ = true;
    }
    ended_.notify_one();
    watcher_.join();
  }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

 private:
  std::mutex lock_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread watcher_;
};

}  // namespace quorvel::testing
