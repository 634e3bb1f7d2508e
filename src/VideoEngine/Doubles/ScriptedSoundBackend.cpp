/*
 * Keeps the app and events function of the latest start alone: the next start replaces both, even
 * one that is held or fails.
 */
#include "VideoEngine/Doubles/ScriptedSoundBackend.h"

namespace quorvel {

Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowSoundError>> ScriptedSoundBackend::startSound(
    VideoSoundApp app, std::shared_ptr<CaptureSampleHandling>, std::function<void(WindowSoundEvent)> events) {
  asked_.withLock([&](Asked& asked) { asked = Asked{std::move(app), std::move(events)}; });
  Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowSoundError>> answering = starts_.answer();
  co_return co_await std::move(answering);
}

std::optional<VideoSoundApp> ScriptedSoundBackend::lastApp() const {
  return asked_.withLock([](const Asked& asked) { return asked.app; });
}

bool ScriptedSoundBackend::send(WindowSoundEvent event) const {
  // The function is copied out and called once the lock is released, so it may call back into this
  // double.
  const auto events = asked_.withLock([](const Asked& asked) { return asked.events; });
  if (!events) return false;
  events(event);
  return true;
}

}  // namespace quorvel
