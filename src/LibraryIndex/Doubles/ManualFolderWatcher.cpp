/*
 * Hands out change streams and feeds them when notify is called. The streams' feeding ends live in
 * a shared registry, where each is entered by changes and taken out by its own termination
 * handler.
 */
#include "LibraryIndex/Doubles/ManualFolderWatcher.h"

#include <utility>

namespace quorvel {

ManualFolderWatcher::ManualFolderWatcher() : registry_(std::make_shared<Registry>()) {}

FolderChanges ManualFolderWatcher::changes(std::vector<std::filesystem::path> folders) {
  // Keeps one unread element, so three notifies before the consumer reads arrive as one.
  auto [stream, feed] = FolderChanges::make(StreamBuffering::bufferingNewest(1));
  const Uuid key = Uuid::random();
  feed.setOnTermination([registry = std::weak_ptr(registry_), key](StreamTermination) {
    const std::shared_ptr<Registry> alive = registry.lock();
    if (!alive) return;
    // Dropped once the lock is released.
    decltype(Registry::continuations)::node_type removed;
    const std::lock_guard guard(alive->lock);
    // Extracting instead of erasing lets the feeding end outlive the guard, which was declared
    // after it and so is destroyed first.
    removed = alive->continuations.extract(key);
  });
  const std::lock_guard guard(registry_->lock);
  registry_->continuations.emplace(key, std::move(feed));
  registry_->watched.push_back(std::move(folders));
  return std::move(stream);
}

void ManualFolderWatcher::notify() {
  std::vector<FolderChanges::Continuation> feeds;
  {
    const std::lock_guard guard(registry_->lock);
    // Copied because a stream's termination handler takes this same lock, so yielding must happen
    // without it.
    for (const auto& [key, feed] : registry_->continuations) feeds.push_back(feed);
  }
  for (const FolderChanges::Continuation& feed : feeds) feed.yield(std::monostate{});
}

std::size_t ManualFolderWatcher::listenerCount() const {
  const std::lock_guard guard(registry_->lock);
  return registry_->continuations.size();
}

std::vector<std::vector<std::filesystem::path>> ManualFolderWatcher::watchedFolders() const {
  const std::lock_guard guard(registry_->lock);
  return registry_->watched;
}

}  // namespace quorvel
