#pragma once
// The engine's capture pipeline, written against any screen and sound source: back ends start a
// capture that delivers into a sample handler, and a run stops it.
#include <functional>
#include <memory>

#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "VideoRecorderModel/CaptureProblems.h"
#include "VideoRecorderModel/CaptureSamples.h"
#include "VideoRecorderModel/VideoSound.h"
#include "VideoRecorderModel/VideoSource.h"
#include "VideoRecorderModel/WindowCaptureConfiguration.h"

namespace quorvel {

// The receiver of everything a capture produces (the movie writer). Back ends make every call on
// `sampleQueue()` and on no other, so a handler is never entered twice at once.
class CaptureSampleHandling {
 public:
  virtual ~CaptureSampleHandling() = default;

  virtual SerialExecutor& sampleQueue() = 0;
  // A frame without pixels still arrives, so that blank and idle time can be counted.
  virtual void captureDidOutputFrame(const CapturedFrame& frame) = 0;
  // The capture's own sound, or a named app's.
  virtual void captureDidOutputAudio(const CapturedAudio& audio) = 0;
  // A handler that records no microphone ignores its blocks.
  virtual void captureDidOutputMicrophone(const CapturedAudio&) {}
  // The capture ended without being asked to; called once.
  virtual void captureDidStop(const CaptureStopReason& reason) = 0;
};

class WindowCaptureRun {
 public:
  virtual ~WindowCaptureRun() = default;

  // Marks the run as stopping first, so that the end it causes is not reported; ends the capture and
  // waits for it, then waits on the handler's queue until every delivery already queued there has
  // run: after stop() no sample of this run reaches the handler. Trouble while stopping is only logged.
  virtual Task<void> stop() = 0;
};

class WindowCaptureBackend {
 public:
  virtual ~WindowCaptureBackend() = default;

  // A running capture, delivering from the moment it is returned.
  virtual Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError>> startCapture(
      VideoSource source, WindowCaptureConfiguration configuration, std::shared_ptr<CaptureSampleHandling> handler) = 0;
};

class WindowSoundBackend {
 public:
  virtual ~WindowSoundBackend() = default;

  // The app's sound goes to the handler's captureDidOutputAudio; `events` may be called from any
  // thread, also while another call of it runs.
  virtual Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowSoundError>> startSound(
      VideoSoundApp app, std::shared_ptr<CaptureSampleHandling> handler,
      std::function<void(WindowSoundEvent)> events) = 0;
};

}  // namespace quorvel
