#pragma once
// The tolerant reader of a series manifest. A manifest is only usable when its first complete line is
// a header; after it, every line that reads as a picture or a footer is collected and every other line
// (bad JSON, a missing key, a wrong type, a second header) is skipped. Bytes after the last line feed
// are a line cut short by an interruption: they are reported, never read.
//
// A manifest comes from a folder anyone can write to, so a picture line whose file is not a plain name
// (empty, holding "/", or beginning with ".") is skipped too: its name is later used as a path.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "CaptureBar/Series/SeriesManifest.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

struct SeriesManifestContents {
  SeriesManifest::Header header;
  // In file order.
  std::vector<SeriesManifest::Picture> pictures;
  // The last footer line that read.
  std::optional<SeriesManifest::Footer> footer;
  // Bytes from the start of the file up to and including its last line feed.
  std::int64_t completeLength = 0;
  // Bytes follow the last line feed.
  bool hasCutLine = false;

  bool operator==(const SeriesManifestContents&) const = default;
};

namespace SeriesManifestReader {

// Larger manifests are not read: a day at one picture a second stays far below.
inline constexpr std::int64_t maximumBytes = 64 * 1024 * 1024;

// Reads the manifest file of `folder` (a regular file, never through a link). Nothing when it cannot
// be read or holds no usable header.
std::optional<SeriesManifestContents> read(const std::filesystem::path& folder, const ProductIdentity& identity);
// Nothing when the bytes hold no usable header.
std::optional<SeriesManifestContents> read(std::string_view bytes);

}  // namespace SeriesManifestReader
}  // namespace quorvel
