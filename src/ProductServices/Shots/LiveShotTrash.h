#pragma once
// Moves a just-saved screenshot to the desktop's Trash.
#include <memory>

#include "CaptureBar/Shots/ShotTrashing.h"
#include "Library/FileTrashing.h"

namespace quorvel {

class LiveShotTrash final : public ShotTrashing {
 public:
  explicit LiveShotTrash(std::shared_ptr<const FileTrashing> trash) : trash_(std::move(trash)) {}

  // Missing, silently, when nothing is at the path (a link counts as something); a refusal for lack of
  // rights or on a read-only volume is notPermitted, anything else failed with its errno; both logged.
  Task<Expected<void, ShotTrashError>> moveToTrash(std::filesystem::path file) override;

 private:
  std::shared_ptr<const FileTrashing> trash_;
};

}  // namespace quorvel
