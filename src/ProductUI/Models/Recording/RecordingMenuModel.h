#pragma once
// Backs the Recording menu's Pause (or Resume) and Stop: it follows the recording feature once the shell
// hands it over and says which items apply. An item's operation reads the state again when it runs, so
// a choice that arrives after the recording moved on does nothing. Main executor only.
#include <memory>
#include <optional>

#include "QuorvelCore/Concurrency/Observers.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "Recording/RecordingControlling.h"

namespace quorvel {

struct RecordingMenuState {
  bool canPause = false;
  bool canResume = false;
  // Starting, recording or paused.
  bool canStop = false;

  // All false without a state.
  static RecordingMenuState from(const std::optional<RecordingState>& state);

  bool operator==(const RecordingMenuState&) const = default;
};

class RecordingMenuModel {
 public:
  // None until follow().
  const std::shared_ptr<RecordingControlling>& controller() const { return controller_; }
  void follow(std::shared_ptr<RecordingControlling> controller);

  RecordingMenuState state() const;

  // Pauses a recording, resumes a paused one; otherwise nothing.
  Task<void> pauseOrResume();
  // Stops a recording that starts, runs or is paused; otherwise nothing.
  Task<void> stop();

  // Told when the controller is set and when state() changes; clock ticks are not passed on.
  Observers::Token observe(Observers::Callback callback) { return observers_.add(std::move(callback)); }

 private:
  void controllerChanged();

  std::shared_ptr<RecordingControlling> controller_;
  Observers::Token following_;
  RecordingMenuState told_;
  Observers observers_;
};

}  // namespace quorvel
