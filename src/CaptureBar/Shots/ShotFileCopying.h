#pragma once
// Puts a saved screenshot's file on the clipboard.
#include <filesystem>

#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class ShotFileCopying {
 public:
  virtual ~ShotFileCopying() = default;

  // True when the file is on the clipboard.
  virtual Task<bool> copyShotFile(std::filesystem::path file) = 0;
};

}  // namespace quorvel
