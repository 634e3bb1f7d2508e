#pragma once
// The clipboard that receives a picture the moment it is captured, before any encoding starts, so
// that it is there even when saving the file fails later. Called on the main executor.
#include <memory>

#include "CaptureBar/Shots/ShotPicture.h"

namespace quorvel {

class ShotPasteboard {
 public:
  virtual ~ShotPasteboard() = default;

  // True when the picture is now on the clipboard. The clipboard may keep the picture and encode it
  // later, on another thread.
  virtual bool copy(std::shared_ptr<const ShotPicture> picture) = 0;
};

}  // namespace quorvel
