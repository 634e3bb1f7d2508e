#pragma once
// A back end for one other app's sound that records what it was asked, answers as scripted, can hold
// its starts, and lets the test send sound events to the latest start. Its runs are named "sound".
#include <functional>
#include <memory>
#include <optional>

#include "QuorvelCore/Concurrency/Locked.h"
#include "VideoEngine/Doubles/ScriptedRunStarts.h"

namespace quorvel {

class ScriptedSoundBackend final : public WindowSoundBackend {
 public:
  explicit ScriptedSoundBackend(std::shared_ptr<ScriptedCallOrder> order) : starts_("sound", std::move(order)) {}

  Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowSoundError>> startSound(
      VideoSoundApp app, std::shared_ptr<CaptureSampleHandling> handler,
      std::function<void(WindowSoundEvent)> events) override;

  ScriptedRunStarts<WindowSoundError>& script() { return starts_; }
  std::optional<VideoSoundApp> lastApp() const;
  // To the events function of the latest start; false when nothing started yet.
  bool send(WindowSoundEvent event) const;

 private:
  struct Asked {
    std::optional<VideoSoundApp> app;
    std::function<void(WindowSoundEvent)> events;
  };
  ScriptedRunStarts<WindowSoundError> starts_;
  Locked<Asked> asked_;
};

}  // namespace quorvel
