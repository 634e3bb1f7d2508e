#pragma once
// Holds a movie export still while set: the session takes no sample and does not finish, yet still
// hears a cancel. Lets tests catch an export in the middle of writing.
#include <atomic>

namespace quorvel {

class ExportStall {
 public:
  void set(bool stalled) { flag_.store(stalled); }
  bool isStalled() const { return flag_.load(); }

 private:
  std::atomic<bool> flag_{false};
};

}  // namespace quorvel
