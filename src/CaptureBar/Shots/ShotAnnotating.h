#pragma once
// Opens a saved screenshot for markup.
#include "CaptureBar/Shots/SavedShot.h"

namespace quorvel {

class ShotAnnotating {
 public:
  virtual ~ShotAnnotating() = default;

  virtual void annotate(const SavedShot& shot) = 0;
};

}  // namespace quorvel
