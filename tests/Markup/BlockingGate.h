#pragma once
// Where the blocking calls of a test double wait: open unless the test closes it, and a closed gate
// holds every call that comes until the test opens it again. Any thread may pass, open or close.
#include <condition_variable>
#include <mutex>

namespace quorvel {

class BlockingGate {
 public:
  void pass() const {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
    --waiting_;
  }

  void close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  // Blocks until a call waits at the closed gate.
  void waitForArrival() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_ > 0; });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  mutable int waiting_ = 0;
  bool open_ = true;
};

}  // namespace quorvel
