#pragma once
// One running tap of another app's sound: passes on what the capture session tells (silence while the
// app plays, the tap ending by itself) and stops the session. Once stopping was asked for, the
// session's own end report is kept back, so a stop is never taken for the app quitting.
#include <functional>
#include <memory>
#include <mutex>

#include "Capture/CaptureSession.h"
#include "VideoRecorderModel/CaptureBackends.h"

namespace quorvel {

class ProcessTapSoundRun final : public WindowCaptureRun {
 public:
  ProcessTapSoundRun(std::shared_ptr<CaptureSession> session, std::shared_ptr<CaptureSampleHandling> handler);

  // Never fails; a failing stop of the session is logged and the run counts as stopped. Must not be
  // called on the handler's sample queue, on which it waits for the deliveries already queued.
  Task<void> stop() override;

  // Reads the session's events until they end, telling `events` of silence while the app plays and of
  // an end nobody asked for. Holds the run until then.
  static Task<void> watchEvents(std::shared_ptr<ProcessTapSoundRun> run, std::function<void(WindowSoundEvent)> events);

 private:
  bool isStopping() const;

  std::shared_ptr<CaptureSession> session_;
  std::shared_ptr<CaptureSampleHandling> handler_;
  mutable std::mutex stoppingLock_;
  bool stopping_ = false;
};

}  // namespace quorvel
