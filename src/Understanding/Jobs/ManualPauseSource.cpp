/*
 * Keeps a pause flag and a map of open listener feeds, and passes each change of the flag to those
 * feeds. Both set() and pauseStates() update the shared state under its lock, then release it
 * before yielding. A stream that ends takes its own feed out of the map.
 */
#include "Understanding/Jobs/ManualPauseSource.h"

#include <utility>
#include <vector>

namespace quorvel {

ManualPauseSource::ManualPauseSource(bool paused) { shared_->paused = paused; }

void ManualPauseSource::set(bool paused) {
  std::lock_guard telling(telling_);
  std::vector<Feed> feeds;
  {
    std::lock_guard lock(shared_->state);
    if (shared_->paused == paused) return;
    shared_->paused = paused;
    feeds.reserve(shared_->feeds.size());
    for (const auto& [key, feed] : shared_->feeds) feeds.push_back(feed);
  }
  // Works on copies, so an end handler can lock the state and erase its feed during this loop.
  for (const Feed& feed : feeds) feed.yield(paused);
}

bool ManualPauseSource::isPausedNow() const {
  std::lock_guard lock(shared_->state);
  return shared_->paused;
}

std::size_t ManualPauseSource::listenerCount() const {
  std::lock_guard lock(shared_->state);
  return shared_->feeds.size();
}

Task<bool> ManualPauseSource::isPaused() { co_return isPausedNow(); }

AsyncStream<bool> ManualPauseSource::pauseStates() {
  auto [stream, feed] = AsyncStream<bool>::make(StreamBuffering::bufferingNewest(bufferedStates));
  const Uuid key = Uuid::random();
  // A strong pointer here would let a feed in the map keep alive the very state that holds it.
  // Once the source is gone, the handler finds nothing to erase.
  feed.setOnTermination([weakShared = std::weak_ptr<Shared>(shared_), key](StreamTermination) {
    if (auto shared = weakShared.lock()) {
      std::lock_guard lock(shared->state);
      shared->feeds.erase(key);
    }
  });
  // Held from registration through the first yield, so a set() on another thread can't deliver its
  // newer value before the current one.
  std::lock_guard telling(telling_);
  bool current = false;
  {
    std::lock_guard lock(shared_->state);
    shared_->feeds.emplace(key, feed);
    current = shared_->paused;
  }
  feed.yield(current);
  return std::move(stream);
}

}  // namespace quorvel
