#pragma once
// Takes one screenshot. The shot pipeline calls it once per screenshot, before anything touches the
// clipboard or the disk, and checks for cancellation only once it has returned, so an implementation
// need not watch for it.
#include "CaptureBar/Choices/ScreenshotTarget.h"
#include "CaptureBar/Shots/CapturedShot.h"
#include "CaptureBar/Shots/ScreenshotError.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class ScreenshotCapturing {
 public:
  virtual ~ScreenshotCapturing() = default;

  // The shot always carries a picture.
  virtual Task<Expected<CapturedShot, ScreenshotError>> capture(ScreenshotRequest request) = 0;
};

}  // namespace quorvel
