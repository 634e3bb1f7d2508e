#pragma once
// Where finished movies go.
#include <filesystem>

namespace quorvel {

struct RecordingDestination {
  std::filesystem::path libraryRoot;
  // Whether the engine may create the folder when it is missing.
  bool createsFolder = false;

  bool operator==(const RecordingDestination&) const = default;
};

}  // namespace quorvel
