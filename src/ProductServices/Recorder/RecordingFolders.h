#pragma once
// Where recordings go and where the engine keeps the journals of recordings under way.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "QuorvelCore/Product/ProductIdentity.h"
#include "Recording/RecordingDestination.h"

namespace quorvel {

struct RecordingFolders {
  // The free space below which no recording starts or goes on; the series use the same figure.
  static constexpr std::int64_t minimumFreeBytes = 500'000'000;
  static constexpr std::string_view journalFolderName = "VideoRecordings";

  // The movies folder followed by the product name.
  std::filesystem::path libraryRoot;
  // The product's data folder followed by `journalFolderName`.
  std::filesystem::path journalFolder;

  RecordingFolders(const ProductIdentity& identity, const std::filesystem::path& movies,
                   const std::filesystem::path& applicationSupport);
  // The person's Videos folder and the product's data folder; looks them up, creates nothing.
  static RecordingFolders standard(const ProductIdentity& identity);

  // The engine creates the library root when it is missing.
  RecordingDestination destination() const { return {libraryRoot, true}; }

  bool operator==(const RecordingFolders&) const = default;
};

}  // namespace quorvel
