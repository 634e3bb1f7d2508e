#pragma once
// Everything the library store is told when it is made.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "LibraryIndex/Items/ItemTagging.h"
#include "LibraryIndex/Items/LibraryFolders.h"
#include "QuorvelCore/Files/FileSystemCalls.h"

namespace quorvel {

struct LibraryStoreConfiguration {
  // 30 days.
  static constexpr double defaultOrphanRetention = 2592000;

  // The two library folders; replaced when the library is moved.
  LibraryFolders folders;
  // The index database file; absent: a private index in memory.
  std::optional<std::filesystem::path> databaseFile;
  // The product's hidden-file stem, which names each library folder's sidecar folder.
  std::string hiddenFileStem;
  // Reads and writes the item identifier kept on each library file.
  std::shared_ptr<ItemTagging> tags;
  // Seconds the sidecar of a file that is gone, or of a recording that never finished, stays on disk.
  double orphanRetention = defaultOrphanRetention;
  // The store's clock; callable from any thread.
  std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };
  // File name of the manifest inside a series folder; absent: series folders are not recognised.
  std::optional<std::string> seriesManifestName = std::nullopt;
  // The calls that write sidecar files; tests make single ones fail. Must outlive the store.
  const FileSystemCalls* fileSystemCalls = &FileSystemCalls::live();
};

}  // namespace quorvel
