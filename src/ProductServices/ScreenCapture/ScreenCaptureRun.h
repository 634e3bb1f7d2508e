#pragma once
// A running screen recording: its picture stream, and the sound captures that run beside it. Stopping
// ends them all and then waits on the handler's queue, so no sample of the run arrives afterwards.
#include <memory>
#include <vector>

#include "ProductServices/ScreenCapture/ScreenStream.h"
#include "VideoRecorderModel/CaptureBackends.h"

namespace quorvel {

class ScreenCaptureRun final : public WindowCaptureRun {
 public:
  ScreenCaptureRun(std::unique_ptr<ScreenStream> stream, std::vector<std::shared_ptr<WindowCaptureRun>> sounds,
                   std::shared_ptr<CaptureSampleHandling> handler);

  // Must not be called on the handler's queue.
  Task<void> stop() override;

 private:
  std::unique_ptr<ScreenStream> stream_;
  std::vector<std::shared_ptr<WindowCaptureRun>> sounds_;
  std::shared_ptr<CaptureSampleHandling> handler_;
};

}  // namespace quorvel
