#pragma once
// Records what the window chooser parked for a source: its pictures from the X server and, when
// asked, the sound that comes with it (CaptureSound) and a microphone. The composition makes one and shares its
// registry with the chooser.
#include <memory>
#include <string>

#include "ProductServices/ScreenCapture/ContentFilterRegistry.h"
#include "VideoCapture/TapSound/ProcessTapSoundBackend.h"
#include "VideoRecorderModel/CaptureBackends.h"

namespace quorvel {

class CompositorFrames;

class ScreenCaptureBackend final : public WindowCaptureBackend {
 public:
  // `sound`: the catalog and sound-server back end of the process tap; `displayName` empty: $DISPLAY;
  // `panelMarkerAtom`: the property of our own panels, which a display's recording leaves out, also while a
  // compositing manager still shows one that went (`compositor`, none without a manager to watch).
  ScreenCaptureBackend(std::shared_ptr<ContentFilterRegistry> registry, ProcessTapSoundBackend::Environment sound,
                       std::string displayName, std::string panelMarkerAtom,
                       std::shared_ptr<const CompositorFrames> compositor = nullptr);

  // sourceUnavailable, before anything is started, when nothing is parked for the source or the
  // chosen window or display is gone; failed when the sound asked for cannot be tapped;
  // microphoneUnavailable when the microphone cannot be opened.
  Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError>> startCapture(
      VideoSource source, WindowCaptureConfiguration configuration,
      std::shared_ptr<CaptureSampleHandling> handler) override;

 private:
  std::shared_ptr<ContentFilterRegistry> registry_;
  ProcessTapSoundBackend::Environment sound_;
  std::string displayName_;
  std::string panelMarkerAtom_;
  std::shared_ptr<const CompositorFrames> compositor_;
};

}  // namespace quorvel
