#pragma once
// A screen capture made up in real time on the host clock, as a test's stand-in for the display: moving
// noise pictures at the configured size and rate, a 440 Hz tone as the computer's sound in blocks of
// 1024 frames, and a 1000 Hz stereo microphone at 44.1 kHz in blocks of 10 ms.
#include <memory>

#include "VideoRecorderModel/CaptureBackends.h"

namespace quorvel::testing {

class SyntheticCaptureBackend final : public WindowCaptureBackend {
 public:
  Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError>> startCapture(
      VideoSource source, WindowCaptureConfiguration configuration,
      std::shared_ptr<CaptureSampleHandling> handler) override;
};

}  // namespace quorvel::testing
