#include "QuorvelCore/Concurrency/WorkerThreads.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "QuorvelCore/Concurrency/TimerService.h"

namespace quorvel {

namespace detail {

struct WorkerThreads::Queue {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> jobs;
  bool closing = false;
  std::size_t running = 0;
  // Cleared when the owner goes away first, so that no job takes a dead executor for the current one.
  std::atomic<const Executor*> owner;

  void enqueue(Job job) {
    std::lock_guard lock(mutex);
    if (running == 0) {
      return;
    }
    jobs.push_back(std::move(job));
    // Notified under the lock: once it is released, the queue may be destroyed at any moment.
    wake.notify_one();
  }

  std::optional<Job> next() {
    std::unique_lock lock(mutex);
    wake.wait(lock, [this] { return closing || !jobs.empty(); });
    if (jobs.empty()) {
      --running;
      return std::nullopt;
    }
    Job job = std::move(jobs.front());
    jobs.pop_front();
    return job;
  }
};

namespace {

// Linux keeps 15 bytes of a thread's name; a cut never splits a UTF-8 character.
std::string kernelThreadName(std::string_view label) {
  constexpr std::size_t limit = 15;
  if (label.size() <= limit) {
    return std::string(label);
  }
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(label[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  return std::string(label.substr(0, cut));
}

void serve(const std::shared_ptr<WorkerThreads::Queue>& queue, const std::string& name, Priority priority) {
  pthread_setname_np(pthread_self(), name.c_str());
  // Lowering the nice level needs a privilege; without it the thread keeps the level it inherited.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceLevel(priority));
  recordCurrentThreadPriority(priority);
  while (std::optional<Job> job = queue->next()) {
    detail::runJob(queue->owner.load(), *job);
  }
}

}  // namespace

WorkerThreads::WorkerThreads(const Executor& owner, std::string_view label, Priority priority, std::size_t count)
    : queue_(std::make_shared<Queue>()) {
  queue_->owner.store(&owner);
  queue_->running = count;
  const std::string name = kernelThreadName(label);
  threads_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    threads_.emplace_back([queue = queue_, name, priority] { serve(queue, name, priority); });
  }
}

WorkerThreads::~WorkerThreads() {
  queue_->owner.store(nullptr);
  {
    std::lock_guard lock(queue_->mutex);
    queue_->closing = true;
  }
  queue_->wake.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.get_id() == std::this_thread::get_id()) {
      thread.detach();
    } else {
      thread.join();
    }
  }
}

void WorkerThreads::enqueue(Job job) { queue_->enqueue(std::move(job)); }

void WorkerThreads::enqueueAt(clockid_t clock, std::int64_t deadline, Job job) {
  TimerService::shared().schedule(clock, deadline,
                                  [queue = std::weak_ptr<Queue>(queue_), job = std::move(job)]() mutable {
                                    if (std::shared_ptr<Queue> alive = queue.lock()) {
                                      alive->enqueue(std::move(job));
                                    }
                                  });
}

}  // namespace detail
}  // namespace quorvel
