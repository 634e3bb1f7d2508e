#pragma once
// A folder watcher whose batches of changes are raised by hand, for libraries driven by a test or a
// preview. May be called from any thread.
//
// The streams' termination handlers reach the watcher's table only through a weak reference, so a
// stream that ends after the watcher has gone finds nothing to do. Going away, the watcher drops its
// feeding ends, which finishes the streams still open: their consumers see the end instead of waiting
// on a watcher that can no longer raise anything.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "LibraryIndex/Indexer/FolderWatching.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

class ManualFolderWatcher final : public FolderWatching {
 public:
  ManualFolderWatcher();

  FolderChanges changes(std::vector<std::filesystem::path> folders) override;

  // One element to every live stream, whatever folders it was made for.
  void notify();

  // The streams not yet ended.
  std::size_t listenerCount() const;
  // Every folder list ever asked for, in call order, those of ended streams included.
  std::vector<std::vector<std::filesystem::path>> watchedFolders() const;

 private:
  struct Registry {
    std::mutex lock;
    std::map<Uuid, FolderChanges::Continuation> continuations;
    std::vector<std::vector<std::filesystem::path>> watched;
  };

  std::shared_ptr<Registry> registry_;
};

}  // namespace quorvel
