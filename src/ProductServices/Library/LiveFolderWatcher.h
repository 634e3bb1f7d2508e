#pragma once
// Watches the library folders with inotify, one thread ("library.folder-watch") per stream handed
// out. The watches are in place before `changes` returns. A stream's thread ends, closing its inotify
// instance, when the consumer ends the stream; the watcher's end stops and joins the threads that are
// left, which finishes their streams.
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "LibraryIndex/Indexer/FolderWatching.h"

namespace quorvel {

class LiveFolderWatcher final : public FolderWatching {
 public:
  // The application paces the indexer's wake-ups with half a second.
  explicit LiveFolderWatcher(std::chrono::milliseconds latency = std::chrono::milliseconds(500));
  ~LiveFolderWatcher() override;
  LiveFolderWatcher(const LiveFolderWatcher&) = delete;
  LiveFolderWatcher& operator=(const LiveFolderWatcher&) = delete;

  FolderChanges changes(std::vector<std::filesystem::path> folders) override;

 private:
  struct Watches;

  std::chrono::milliseconds latency_;
  std::unique_ptr<Watches> watches_;
};

}  // namespace quorvel
