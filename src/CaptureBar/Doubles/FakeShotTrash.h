#pragma once
// The trash in memory: records every file it takes, or fails with the error it was given and records
// nothing. Safe to call from any thread, one call at a time.
#include <filesystem>
#include <optional>
#include <vector>

#include "CaptureBar/Shots/ShotTrashing.h"
#include "QuorvelCore/Concurrency/Locked.h"

namespace quorvel {

class FakeShotTrash final : public ShotTrashing {
 public:
  explicit FakeShotTrash(std::optional<ShotTrashError> error) : state_(State{{}, error}) {}

  Task<Expected<void, ShotTrashError>> moveToTrash(std::filesystem::path file) override;

  // None lets the next moves succeed.
  void setError(std::optional<ShotTrashError> error);
  std::vector<std::filesystem::path> trashed() const;

 private:
  struct State {
    std::vector<std::filesystem::path> trashed;
    std::optional<ShotTrashError> error;
  };
  Locked<State> state_;
};

}  // namespace quorvel
