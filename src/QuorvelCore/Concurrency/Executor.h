#pragma once
// Where jobs run. An executor runs every job it accepts exactly once, in its own time: never inside
// the enqueue call that handed the job over. A job must not throw; an exception that escapes one ends
// the process rather than vanish. An executor must outlive the tasks that run on it: a task suspended
// on a destroyed executor is never resumed.
#include <functional>

namespace quorvel {

using Job = std::move_only_function<void()>;

class Executor {
 public:
  Executor() = default;
  Executor(const Executor&) = delete;
  Executor& operator=(const Executor&) = delete;
  virtual ~Executor() = default;

  // Thread-safe.
  virtual void enqueue(Job job) = 0;

  // True while the calling thread runs one of this executor's jobs.
  virtual bool isCurrent() const;
};

namespace detail {

// Runs `job` with `executor` marked as the calling thread's current executor and no task context,
// restoring both afterwards. Every executor runs its jobs through here.
void runJob(const Executor* executor, Job& job);

}  // namespace detail
}  // namespace quorvel
