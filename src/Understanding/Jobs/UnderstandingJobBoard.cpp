/*
 * Keeps one snapshot of the queue, changes it in place and hands copies of it to the open streams.
 * A change locks `telling_`, then `state`, edits the snapshot, and ends in tellListeners, which
 * drops `state` but leaves `telling_` held until the copies are delivered. `listed_` mirrors the
 * ids in the snapshot's job list, and `doneJobs_` counts the done ones among them, so the three
 * have to change together under `state`.
 */
#include "Understanding/Jobs/UnderstandingJobBoard.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quorvel {

namespace {
// One is enough, since a snapshot is the whole picture: a slow reader misses steps in between but
// not the present state.
constexpr std::size_t unreadSnapshotsKept = 1;
}

UnderstandingJobBoard::UnderstandingJobBoard(std::int64_t keptDoneJobs) : keptDoneJobs_(keptDoneJobs) {}

UnderstandingQueueSnapshot UnderstandingJobBoard::currentSnapshot() const {
  std::lock_guard lock(listeners_->state);
  return snapshot_;
}

std::optional<UnderstandingJobPhase> UnderstandingJobBoard::phase(const Uuid& of) const {
  std::lock_guard lock(listeners_->state);
  for (const UnderstandingJobSnapshot& listed : snapshot_.jobs) {
    if (listed.id() == of) return listed.phase;
  }
  return std::nullopt;
}

bool UnderstandingJobBoard::add(const UnderstandingJob& job, const UnderstandingJobPhase& phase) {
  std::lock_guard telling(telling_);
  std::unique_lock lock(listeners_->state);
  // The insertion is also the test for a duplicate: it fails without changing anything when the id
  // is there.
  if (!listed_.insert(job.id).second) return false;
  snapshot_.jobs.push_back({job, phase});
  // Trimming comes before telling, so listeners do not see a list with too many done jobs.
  if (phase.isDone()) trimDoneJobs();
  tellListeners(lock);
  return true;
}

bool UnderstandingJobBoard::setPhase(const UnderstandingJobPhase& phase, const Uuid& of) {
  std::lock_guard telling(telling_);
  std::unique_lock lock(listeners_->state);
  const auto found = std::find_if(snapshot_.jobs.begin(), snapshot_.jobs.end(),
                                  [&of](const UnderstandingJobSnapshot& listed) { return listed.id() == of; });
  // A done phase is final: a late change for a job that was cancelled, for example, is refused
  // here.
  if (found == snapshot_.jobs.end() || found->phase.isDone()) return false;
  if (found->phase == phase) return true;
  found->phase = phase;
  // This may erase from the job list, after which `found` must not be used.
  if (phase.isDone()) trimDoneJobs();
  tellListeners(lock);
  return true;
}

void UnderstandingJobBoard::setPausedBy(const std::set<UnderstandingPauseReason>& reasons) {
  std::lock_guard telling(telling_);
  std::unique_lock lock(listeners_->state);
  if (snapshot_.pausedBy == reasons) return;
  snapshot_.pausedBy = reasons;
  tellListeners(lock);
}

AsyncStream<UnderstandingQueueSnapshot> UnderstandingJobBoard::updates() {
  auto [stream, feed] =
      AsyncStream<UnderstandingQueueSnapshot>::make(StreamBuffering::bufferingNewest(unreadSnapshotsKept));
  const Uuid key = Uuid::random();
  // The weak pointer lets a stream outlive the board: its handler then finds nothing to remove.
  feed.setOnTermination([weakListeners = std::weak_ptr<Listeners>(listeners_), key](StreamTermination) {
    if (auto listeners = weakListeners.lock()) {
      std::lock_guard lock(listeners->state);
      listeners->feeds.erase(key);
    }
  });
  // Held from registering the feed until its first snapshot is delivered, so that no change can
  // slip its own snapshot in ahead.
  std::lock_guard telling(telling_);
  UnderstandingQueueSnapshot first;
  {
    std::lock_guard lock(listeners_->state);
    listeners_->feeds.emplace(key, feed);
    first = snapshot_;
  }
  feed.yield(std::move(first));
  // The name comes from a structured binding, which a return does not move by itself.
  return std::move(stream);
}

void UnderstandingJobBoard::finishUpdates() {
  std::lock_guard telling(telling_);
  std::map<Uuid, Feed> feeds;
  {
    std::lock_guard lock(listeners_->state);
    // Taking the feeds out first means they are finished without `state` held, so an end handler
    // can lock it; its erase then finds no such key.
    feeds.swap(listeners_->feeds);
  }
  for (const auto& [key, feed] : feeds) feed.finish();
}

void UnderstandingJobBoard::trimDoneJobs() {
  ++doneJobs_;
  if (doneJobs_ <= keptDoneJobs_) return;
  // Oldest means added first, not done first. With 2 kept, a third done job raises the count to 3,
  // the first done one in the list goes, and the count is 2 again. The search cannot miss, as the
  // caller has already stored the done phase.
  const auto oldest = std::find_if(snapshot_.jobs.begin(), snapshot_.jobs.end(),
                                   [](const UnderstandingJobSnapshot& listed) { return listed.phase.isDone(); });
  listed_.erase(oldest->id());
  snapshot_.jobs.erase(oldest);
  --doneJobs_;
}

void UnderstandingJobBoard::tellListeners(std::unique_lock<std::mutex>& lock) {
  const UnderstandingQueueSnapshot told = snapshot_;
  std::vector<Feed> feeds;
  feeds.reserve(listeners_->feeds.size());
  // Copies are called, not the map's own feeds, because a stream that ends meanwhile erases its
  // entry from the map.
  for (const auto& [key, feed] : listeners_->feeds) feeds.push_back(feed);
  lock.unlock();
  for (const Feed& feed : feeds) feed.yield(told);
}

}  // namespace quorvel
