#pragma once
// The hidden file an export writes before it is placed under its final name. It lies in the destination
// folder itself: this system has no private staging folders on the destination volume.
#include <filesystem>

namespace quorvel {

struct ExportStagedFile {
  std::filesystem::path url;

  bool operator==(const ExportStagedFile&) const = default;
};

}  // namespace quorvel
