#pragma once
// The facts of one file or series folder found in a library folder, as the store compares them with
// what its sidecars and rows remember.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "LibraryIndex/Items/LibraryFolder.h"
#include "LibraryIndex/Items/LibraryItemKind.h"
#include "LibraryIndex/Items/SeriesManifestSummary.h"

namespace quorvel {

struct FoundFile {
  LibraryFolder folder = LibraryFolder::pictures;
  // Relative to the folder's root, without a trailing "/".
  std::string path;
  std::filesystem::path url;
  LibraryItemKind kind = LibraryItemKind::screenshot;
  // Bytes; for a series, the total its manifest records, else the manifest file's size.
  std::int64_t size = 0;
  // Content modification date in whole milliseconds; for a series, the manifest's.
  std::optional<std::chrono::system_clock::time_point> modifiedAt;
  // Creation date in whole milliseconds (for a series, its start); absent where the file system keeps none.
  std::optional<std::chrono::system_clock::time_point> createdAt;
  // Only for a series folder.
  std::optional<SeriesManifestSummary> series;

  bool operator==(const FoundFile&) const = default;
};

}  // namespace quorvel
