#pragma once
// A screen capture back end that records what it was asked, answers as scripted and can hold its
// starts. Its runs are named "screen".
#include <memory>
#include <vector>

#include "QuorvelCore/Concurrency/Locked.h"
#include "VideoEngine/Doubles/ScriptedRunStarts.h"

namespace quorvel {

class ScriptedCaptureBackend final : public WindowCaptureBackend {
 public:
  struct Start {
    VideoSource source;
    WindowCaptureConfiguration configuration;
    std::shared_ptr<CaptureSampleHandling> handler;
  };

  explicit ScriptedCaptureBackend(std::shared_ptr<ScriptedCallOrder> order) : starts_("screen", std::move(order)) {}

  Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError>> startCapture(
      VideoSource source, WindowCaptureConfiguration configuration,
      std::shared_ptr<CaptureSampleHandling> handler) override;

  ScriptedRunStarts<WindowCaptureError>& script() { return starts_; }
  std::vector<Start> starts() const {
    return asked_.withLock([](const std::vector<Start>& asked) { return asked; });
  }

 private:
  ScriptedRunStarts<WindowCaptureError> starts_;
  Locked<std::vector<Start>> asked_;
};

}  // namespace quorvel
