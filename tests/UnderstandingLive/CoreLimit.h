#pragma once
// Holds every thread of the process, and those it starts meanwhile, to the first `count` of the cores
// it may use, for as long as the limit lives; afterwards every thread may use them all again.
#include <sched.h>

namespace quorvel::testing {

class CoreLimit {
 public:
  explicit CoreLimit(int count);
  CoreLimit(const CoreLimit&) = delete;
  CoreLimit& operator=(const CoreLimit&) = delete;
  ~CoreLimit();

  // False when the process may use fewer cores than asked; then nothing was changed.
  bool held() const { return held_; }

 private:
  cpu_set_t all_;
  cpu_set_t limited_;
  bool held_ = false;
};

}  // namespace quorvel::testing
