/*
 * Stops a sound tap and relays its session's events. The two sides meet in the stopping flag:
 * stop() sets it before it asks the session to end, and watchEvents reads it when the stopped
 * event arrives, so the order of those two steps decides whether the end is reported.
 */
#include "VideoCapture/TapSound/ProcessTapSoundRun.h"

#include <optional>
#include <utility>

#include "VideoEngine/VideoLog.h"

namespace quorvel {

ProcessTapSoundRun::ProcessTapSoundRun(std::shared_ptr<CaptureSession> session,
                                       std::shared_ptr<CaptureSampleHandling> handler)
    : session_(std::move(session)), handler_(std::move(handler)) {}

Task<void> ProcessTapSoundRun::stop() {
  {
    // Released before the co_await below, since a mutex must be unlocked by the thread that locked
    // it and a coroutine may resume on another.
    const std::scoped_lock lock(stoppingLock_);
    stopping_ = true;
  }
  Task<Expected<CaptureStatistics, CaptureError>> stopping = session_->stop();
  const auto stopped = co_await std::move(stopping);
  if (!stopped) videoLog()->debug("stopping the sound tap reported {}", stopped.error().reason());
  // Comes after the session's stop, so that the blocks delivered up to then are already queued
  // ahead of this empty job.
  handler_->sampleQueue().sync([] {});
}

bool ProcessTapSoundRun::isStopping() const {
  const std::scoped_lock lock(stoppingLock_);
  return stopping_;
}

Task<void> ProcessTapSoundRun::watchEvents(std::shared_ptr<ProcessTapSoundRun> run,
                                           std::function<void(WindowSoundEvent)> events) {
  for (;;) {
    std::optional<CaptureEvent> event = co_await run->session_->events().next();
    if (!event) break;
    if (event->kind == CaptureEvent::Kind::warning && event->text == CaptureSession::silenceWarning) {
      events(WindowSoundEvent::silentWhilePlaying);
    } else if (event->kind == CaptureEvent::Kind::stopped && !run->isStopping()) {
      videoLog()->info("the sound tap stopped on its own: {}", event->statistics.stopReason);
      events(WindowSoundEvent::ended);
    }
  }
}

}  // namespace quorvel
