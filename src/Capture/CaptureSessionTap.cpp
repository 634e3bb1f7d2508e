/*
 * Changes or questions the tap of a session from outside its actor. Each public method captures a
 * shared pointer to the session, so that it outlives the hop, and runs its work on the session's
 * executor, where phase_ and running_ may be read. The two changes need a running capture and go
 * to the backend; the question about playing reads just the source box and works in any phase.
 */
#include "AudioHardware/AudioSystem.h"
#include "Capture/CaptureLog.h"
#include "Capture/CaptureSession.h"
#include "Capture/CaptureSourceBox.h"
#include "QuorvelCore/Concurrency/RunOn.h"

namespace quorvel {

Task<Expected<void, CaptureError>> CaptureSession::setMute(TapMuteBehavior mute) {
  const auto self = shared_from_this();
  auto change = [self, mute] { return self->setMuteIsolated(mute); };
  co_return co_await runOn(executor_, std::move(change));
}

Task<Expected<void, CaptureError>> CaptureSession::updateProcesses(std::vector<AudioObjectID> processes) {
  const auto self = shared_from_this();
  auto change = [self, processes = std::move(processes)] { return self->updateProcessesIsolated(processes); };
  co_return co_await runOn(executor_, std::move(change));
}

Task<bool> CaptureSession::isSourcePlaying() {
  const auto self = shared_from_this();
  auto ask = [self] {
    // Looked up anew on each call; a failed lookup leaves no process out.
    const auto own = AudioSystem::ownProcessObject(self->backend_->hardware());
    return self->tapped_->isPlaying(self->backend_->hardware(), own ? *own : std::nullopt);
  };
  co_return co_await runOn(executor_, std::move(ask));
}

Expected<void, CaptureError> CaptureSession::setMuteIsolated(TapMuteBehavior mute) {
  // Also what makes the next line valid: running_ is set while the phase is running.
  if (phase_ != Phase::running) return unexpected(CaptureError::of(CaptureError::Kind::notRunning));
  if (auto changed = backend_->setTapMute(running_->resources.tap.id, mute); !changed) {
    return unexpected(CaptureError::tap(std::move(changed.error())));
  }
  captureLog()->info("tap mute behaviour changed while running");
  return {};
}

Expected<void, CaptureError> CaptureSession::updateProcessesIsolated(const std::vector<AudioObjectID>& processes) {
  // Checked before the phase, so an empty list gives noProcesses even when no capture runs.
  if (processes.empty()) return unexpected(CaptureError::of(CaptureError::Kind::noProcesses));
  if (phase_ != Phase::running) return unexpected(CaptureError::of(CaptureError::Kind::notRunning));
  // A system mix accepts the call but keeps its tap and its exclusions.
  if (tapped_->current().kind == CaptureSource::Kind::systemMix) return {};
  if (auto changed = backend_->setTapProcesses(running_->resources.tap.id, processes); !changed) {
    return unexpected(CaptureError::tap(std::move(changed.error())));
  }
  // The list replaces the old one whole: {10, 11} updated with {12} leaves {12}. The box changes
  // after the tap has accepted the list, so after a refusal it still names what is really tapped.
  tapped_->replace(CaptureSource::processes(processes));
  captureLog()->info("re-tapped {} process objects while running", processes.size());
  return {};
}

}  // namespace quorvel
