/*
 * Runs one thread for each watched set of folders and feeds its changes into a stream. changes()
 * builds and starts the tree on the caller's thread, then hands tree, pacing state and feed to the
 * new thread, which loops in watch(). A StopSignal ends that loop, either when the stream
 * terminates or when the watcher is destroyed. Finished threads stay in the running list until the
 * next changes() call or the destructor joins them.
 */
#include "ProductServices/Library/LiveFolderWatcher.h"

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <stdint.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "ProductServices/Library/FolderEventCoalescer.h"
#include "ProductServices/Library/FolderWatchTree.h"
#include "ProductServices/ProductServicesModule.h"
#include "QuorvelCore/Files/FileDescriptor.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

namespace {

// Wakes a watch thread to end. The thread closes the descriptor on its way out, so a late stop
// finds it closed instead of writing into a descriptor number that may be someone else's by then.
class StopSignal {
 public:
  explicit StopSignal(FileDescriptor descriptor) : descriptor_(std::move(descriptor)) {}

  int descriptor() const { return descriptor_.get(); }

  // The lock keeps close() from running between the check and the write.
  void stop() {
    const std::lock_guard guard(lock_);
    if (descriptor_.isOpen()) {
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = ::write(descriptor_.get(), &one, sizeof one);
    }
  }

  void close() {
    const std::lock_guard guard(lock_);
    descriptor_ = FileDescriptor();
  }

 private:
  std::mutex lock_;
  FileDescriptor descriptor_;
};

int pollTimeout(std::optional<ContinuousClock::time_point> deadline, ContinuousClock::time_point now) {
  if (!deadline) return -1;
  if (*deadline <= now) return 0;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
  return static_cast<int>(std::min<long long>(wait, 60'000));
}

std::optional<ContinuousClock::time_point> earlier(std::optional<ContinuousClock::time_point> a,
                                                   std::optional<ContinuousClock::time_point> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

void watch(FolderWatchTree& tree, FolderEventCoalescer& coalescer, StopSignal& stop,
           const FolderChanges::Continuation& feed) {
  while (true) {
    ContinuousClock::time_point now = ContinuousClock::now();
    // While the tree has no instance its descriptor is -1, which poll skips, so the thread still
    // wakes for a stop or a retry.
    std::array<pollfd, 2> descriptors{{{stop.descriptor(), POLLIN, 0}, {tree.descriptor(), POLLIN, 0}}};
    const int ready =
        ::poll(descriptors.data(), descriptors.size(), pollTimeout(earlier(coalescer.dueAt(), tree.retryAt()), now));
    if (ready < 0 && errno != EINTR) {
      QuorvelCore::logger(ProductServicesModule::logCategory)
          ->error("the library's folders are no longer watched: code {}", errno);
      return;
    }
    if (descriptors[0].revents != 0) return;
    // Read again because poll may have waited long since the first reading.
    now = ContinuousClock::now();
    bool changed = tree.retryIfDue(now);
    // readEvents() stands first so that the queue is drained even when the retry already reported
    // a change.
    if (descriptors[1].revents != 0) changed = tree.readEvents(now) || changed;
    // A change during gathering makes arrived() return false, and takeDue() still gets its turn in
    // the same round. At most one value is fed per round.
    if ((changed && coalescer.arrived(now)) || coalescer.takeDue(now)) feed.yield(std::monostate{});
  }
}

}  // namespace

struct LiveFolderWatcher::Watches {
  struct Running {
    std::shared_ptr<StopSignal> stop;
    std::shared_ptr<std::atomic<bool>> ended;
    std::thread thread;
  };

  std::mutex lock;
  std::vector<Running> running;
  // Streams whose watch could not start: kept open and silent while the watcher lives.
  std::vector<FolderChanges::Continuation> silent;

  // The ended watches are taken out under the lock and joined outside it, so the lock is never
  // held while waiting for a thread.
  void joinEnded() {
    std::vector<Running> ended;
    {
      const std::lock_guard guard(lock);
      auto split = std::stable_partition(running.begin(), running.end(),
                                         [](const Running& watch) { return !watch.ended->load(); });
      std::move(split, running.end(), std::back_inserter(ended));
      running.erase(split, running.end());
    }
    for (Running& watch : ended) watch.thread.join();
  }
};

LiveFolderWatcher::LiveFolderWatcher(std::chrono::milliseconds latency)
    : latency_(latency), watches_(std::make_unique<Watches>()) {}

LiveFolderWatcher::~LiveFolderWatcher() {
  std::vector<Watches::Running> running;
  {
    const std::lock_guard guard(watches_->lock);
    running.swap(watches_->running);
  }
  for (Watches::Running& watch : running) {
    watch.stop->stop();
    watch.thread.join();
  }
}

FolderChanges LiveFolderWatcher::changes(std::vector<std::filesystem::path> folders) {
  watches_->joinEnded();
  // A buffer of one is enough: the value only says that something changed, so a reader who falls
  // behind loses nothing by finding one instead of several.
  auto [stream, feed] = FolderChanges::make(StreamBuffering::bufferingNewest(1));
  const auto stop = std::make_shared<StopSignal>(FileDescriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)));
  if (stop->descriptor() < 0) {
    QuorvelCore::logger(ProductServicesModule::logCategory)
        ->error("the library's folders are not watched: code {}", errno);
    const std::lock_guard guard(watches_->lock);
    watches_->silent.push_back(std::move(feed));
    return std::move(stream);
  }
  // The weak pointer keeps the feed, which the thread owns, from holding the signal alive.
  feed.setOnTermination([weakStop = std::weak_ptr(stop)](StreamTermination) {
    if (const auto alive = weakStop.lock()) alive->stop();
  });

  auto tree = std::make_unique<FolderWatchTree>(folders, InotifyCalls::system());
  FolderEventCoalescer coalescer(latency_);
  const ContinuousClock::time_point now = ContinuousClock::now();
  // Starting before the thread exists means that changes made once this call returns are already
  // watched. The coalescer is copied into the thread afterwards, so it remembers a value told
  // here.
  if (tree->start(now) && coalescer.arrived(now)) feed.yield(std::monostate{});

  const auto ended = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([tree = std::move(tree), coalescer, stop, ended, feed = std::move(feed)]() mutable {
    pthread_setname_np(pthread_self(), "library.folder");
    watch(*tree, coalescer, *stop, feed);
    tree.reset();
    stop->close();
    // Set last, so that joinEnded() picks only threads with nothing left to do and does not wait
    // long.
    ended->store(true);
  });
  const std::lock_guard guard(watches_->lock);
  watches_->running.push_back({stop, ended, std::move(thread)});
  return std::move(stream);
}

}  // namespace quorvel
