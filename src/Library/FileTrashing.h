#pragma once
// Moving a file to the Trash, as a contract, so that models can be tested without touching the
// user's Trash.
#include <filesystem>
#include <optional>
#include <string>

#include "QuorvelCore/Expected.h"

namespace quorvel {

// The system call that refused, by its errno value.
struct TrashError {
  int errorNumber = 0;
  std::filesystem::path item;

  std::string reason() const;
  bool operator==(const TrashError&) const = default;
};

class FileTrashing {
 public:
  virtual ~FileTrashing() = default;

  // Moves the item to the Trash; answers where it lies there, or nothing when that is not known.
  virtual Expected<std::optional<std::filesystem::path>, TrashError> trash(const std::filesystem::path& item) const = 0;
};

}  // namespace quorvel
