#pragma once
// One library entry as the store, search, the library window and the detail views pass it around.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "LibraryIndex/Items/ItemIndexing.h"
#include "LibraryIndex/Items/LibraryItemKind.h"
#include "LibraryIndex/Items/SeriesFacts.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

struct LibraryItem {
  Uuid id;
  LibraryItemKind kind = LibraryItemKind::screenshot;
  // The item's file; for a series, the series folder.
  std::filesystem::path fileURL;
  // When the capture was made.
  std::chrono::system_clock::time_point createdAt;
  std::int64_t sizeBytes = 0;
  // The application the capture came from.
  std::optional<std::string> appName;
  std::optional<double> durationSeconds;
  std::optional<std::int64_t> pixelWidth;
  std::optional<std::int64_t> pixelHeight;
  ItemIndexing indexing;
  // The opening words of the item's recognised text.
  std::optional<std::string> firstWords;
  std::optional<SeriesFacts> series;

  // The file that stands for the item in pictures: a series' first picture when its facts name one,
  // else the item's file.
  std::filesystem::path coverURL() const;

  // Every field counts, so two states of one item differ.
  bool operator==(const LibraryItem&) const = default;
};

}  // namespace quorvel

template <>
struct std::hash<quorvel::LibraryItem> {
  std::size_t operator()(const quorvel::LibraryItem& item) const noexcept;
};
