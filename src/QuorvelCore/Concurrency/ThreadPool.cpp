/*
 * Hands jobs to a fixed set of worker threads and keeps a separate process-wide pool for each
 * priority, so jobs of different priorities do not share threads.
 */
#include "QuorvelCore/Concurrency/ThreadPool.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace quorvel {

// Zero threads become one, because a queue with no running worker drops what it is given.
ThreadPool::ThreadPool(const std::string& label, std::size_t threadCount, Priority priority)
    : workers_(*this, label, priority, std::max<std::size_t>(threadCount, 1)) {}

void ThreadPool::enqueue(Job job) { workers_.enqueue(std::move(job)); }

namespace {

ThreadPool* makeGlobalPool(const char* label, Priority priority) {
  // hardware_concurrency() may return 0 when the count is unknown: 0 gives 2 threads, 8 gives 8.
  const std::size_t threads = std::max(2U, std::thread::hardware_concurrency());
  // Never destroyed: detached work may still run while the process exits.
  return new ThreadPool(label, threads, priority);
}

}  // namespace

Executor& globalExecutor(Priority priority) {
  switch (priority) {
    case Priority::userInteractive: {
      static ThreadPool* const pool = makeGlobalPool("pool.interactive", priority);
      return *pool;
    }
    case Priority::userInitiated: {
      static ThreadPool* const pool = makeGlobalPool("pool.initiated", priority);
      return *pool;
    }
    case Priority::utility: {
      static ThreadPool* const pool = makeGlobalPool("pool.utility", priority);
      return *pool;
    }
    case Priority::background: {
      static ThreadPool* const pool = makeGlobalPool("pool.background", priority);
      return *pool;
    }
  }
  // Reached only when no case matched; the recursion ends at once in the userInitiated case.
  return globalExecutor(Priority::userInitiated);
}

}  // namespace quorvel
