#pragma once
// Records what the window chooser parked for a source: its pictures from the X server and, when
// asked, its sound and a microphone. The composition makes one and shares its registry with the
// chooser.
#include <memory>
#include <string>

#include "ProductServices/ScreenCapture/ContentFilterRegistry.h"
#include "VideoRecorderModel/CaptureBackends.h"

namespace quorvel {

class ScreenCaptureBackend final : public WindowCaptureBackend {
 public:
  // `displayName` empty: $DISPLAY.
  explicit ScreenCaptureBackend(std::shared_ptr<ContentFilterRegistry> registry, std::string displayName = {});

  // sourceUnavailable, before anything is started, when nothing is parked for the source or the
  // chosen window or display is gone.
  Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError>> startCapture(
      VideoSource source, WindowCaptureConfiguration configuration,
      std::shared_ptr<CaptureSampleHandling> handler) override;

 private:
  std::shared_ptr<ContentFilterRegistry> registry_;
  std::string displayName_;
};

}  // namespace quorvel
