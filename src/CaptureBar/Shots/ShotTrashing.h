#pragma once
// Moves a saved screenshot to the trash.
#include <filesystem>

#include "CaptureBar/Shots/ShotTrashError.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class ShotTrashing {
 public:
  virtual ~ShotTrashing() = default;

  virtual Task<Expected<void, ShotTrashError>> moveToTrash(std::filesystem::path file) = 0;
};

}  // namespace quorvel
