/*
 * Reduces the controller's state to three menu flags and tells observers when those flags change.
 * follow() subscribes to a controller and records its flags as told; later changes pass through
 * controllerChanged(), which compares against them.
 */
#include "ProductUI/Models/Recording/RecordingMenuModel.h"

#include <utility>

namespace quorvel {

RecordingMenuState RecordingMenuState::from(const std::optional<RecordingState>& state) {
  if (!state) return {};
  switch (state->kind) {
    case RecordingState::Kind::starting:
      return {false, false, true};
    case RecordingState::Kind::recording:
      return {true, false, true};
    case RecordingState::Kind::paused:
      return {false, true, true};
    default:
      return {};
  }
}

void RecordingMenuModel::follow(std::shared_ptr<RecordingControlling> controller) {
  if (controller == controller_) return;
  // Dropped first, so the old controller is no longer observed once it is replaced, even by null.
  following_.reset();
  controller_ = std::move(controller);
  if (controller_) following_ = controller_->observe([this] { controllerChanged(); });
  // Recorded before notifying, so the next change is compared with what observers can read now.
  // They are told even if the flags are equal.
  told_ = state();
  observers_.notify();
}

RecordingMenuState RecordingMenuModel::state() const {
  if (!controller_) return {};
  return RecordingMenuState::from(controller_->state());
}

Task<void> RecordingMenuModel::pauseOrResume() {
  if (!controller_) co_return;
  // Held for the wait: a later follow() must not drop the controller under it.
  const std::shared_ptr<RecordingControlling> controller = controller_;
  if (controller->state().kind == RecordingState::Kind::recording) {
    co_await controller->pause();
  } else if (controller->state().kind == RecordingState::Kind::paused) {
    co_await controller->resume();
  }
}

Task<void> RecordingMenuModel::stop() {
  if (!state().canStop) co_return;
  // Copied for the wait, as in pauseOrResume(). canStop is true only with a controller set, so
  // this is not null.
  const std::shared_ptr<RecordingControlling> controller = controller_;
  co_await controller->stop();
}

void RecordingMenuModel::controllerChanged() {
  const RecordingMenuState now = state();
  if (now == told_) return;
  told_ = now;
  observers_.notify();
}

}  // namespace quorvel
