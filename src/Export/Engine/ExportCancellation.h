#pragma once
// How a task's cancellation reaches blocking export work on a queue: the task's cancellation handler
// sets the flag from any thread, the work reads it between pictures and samples. Once set it stays set.
#include <atomic>

namespace quorvel {

class ExportCancellation {
 public:
  void cancel() { flag_.store(true); }
  bool isCancelled() const { return flag_.load(); }

 private:
  std::atomic<bool> flag_{false};
};

}  // namespace quorvel
