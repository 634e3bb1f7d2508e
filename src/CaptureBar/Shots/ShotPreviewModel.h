#pragma once
// The model of the small floating preview that opens after each screenshot. It shows the newest shot,
// offers Annotate, Copy, Show in the file manager, Move to Trash and dragging the file out (each also on
// a single letter), and hides itself after the auto-hide delay of the capture options unless the
// pointer rests on it. Copy and Move to Trash report their outcome as a notice; a Show in the file
// manager that nothing could carry out brings the shot back with a notice saying so.
//
// Lives on the main executor, for the life of the application; made by make(). Every show and every
// dismissal starts a new generation: the result of a Copy, a Move to Trash or an auto-hide wait that
// ends in a later generation is dropped. One Copy or Move to Trash runs at a time; another asked for
// meanwhile is ignored. The auto-hide wait holds the model only weakly.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "CaptureBar/Keys/CaptureKey.h"
#include "CaptureBar/Settings/CaptureSettingsStoring.h"
#include "CaptureBar/Clock/CountdownClock.h"
#include "CaptureBar/Shots/SavedShot.h"
#include "CaptureBar/Shots/ShotAnnotating.h"
#include "CaptureBar/Shots/ShotFileCopying.h"
#include "CaptureBar/Shots/ShotPreviewNotice.h"
#include "CaptureBar/Shots/ShotRevealing.h"
#include "CaptureBar/Shots/ShotSink.h"
#include "CaptureBar/Shots/ShotTrashing.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Observers.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

class ShotPreviewModel final : public ShotSink, public std::enable_shared_from_this<ShotPreviewModel> {
 public:
  using Notice = ShotPreviewNotice;

  // `annotator` may be null: then the preview offers no Annotate. `settings` gives the auto-hide delay,
  // read afresh every time the wait restarts; `clock` waits it out.
  static std::shared_ptr<ShotPreviewModel> make(Executor& mainExecutor, std::shared_ptr<ShotFileCopying> copier,
                                                std::shared_ptr<ShotRevealing> revealer,
                                                std::shared_ptr<ShotTrashing> trash,
                                                std::shared_ptr<ShotAnnotating> annotator,
                                                std::shared_ptr<CaptureSettingsStoring> settings,
                                                std::shared_ptr<CountdownClock> clock);

  // The shot on show; none while the preview is hidden.
  const std::optional<SavedShot>& shot() const { return shot_; }
  const std::optional<Notice>& notice() const { return notice_; }
  bool showsAnnotate() const { return annotator_ != nullptr; }

  // Told after `shot` or `notice` took a value different from before.
  Observers::Token observe(Observers::Callback callback) { return observers_.add(std::move(callback)); }
  // Called after every change of `shot`, and only then, with the new value in place.
  std::function<void()> shotObserver;

  // Moves to the main executor and shows the newly saved shot without a notice.
  Task<void> shotSaved(SavedShot shot) override;
  // Shows the shot with the notice (none clears it) and restarts the auto-hide wait.
  void show(SavedShot shot, std::optional<Notice> notice);
  // Hides the preview; nothing happens while it is hidden.
  void dismiss();
  // The preview stays while the pointer rests on it, also when the pointer entered before the shot came.
  void pointerEntered();
  // Restarts the auto-hide wait with the whole delay.
  void pointerExited();
  // The following hide the preview first, then hand the shot on.
  void annotate();
  // When nothing shows the file, the shot comes back with a notice, unless another one came meanwhile.
  void showInFinder();
  void draggedOut();
  // Copies the shot's file to the clipboard; the notice tells how it went and the preview stays.
  Task<void> copy();
  // Hides the preview on success; shows a notice and stays on failure.
  Task<void> moveToTrash();
  // Escape and the letters of ShotPreviewKeyboard, compared exactly; true when the key was used. Copy
  // and Move to Trash start in a task of their own.
  bool handle(const CaptureKey& key);

 private:
  ShotPreviewModel(Executor& mainExecutor, std::shared_ptr<ShotFileCopying> copier,
                   std::shared_ptr<ShotRevealing> revealer, std::shared_ptr<ShotTrashing> trash,
                   std::shared_ptr<ShotAnnotating> annotator, std::shared_ptr<CaptureSettingsStoring> settings,
                   std::shared_ptr<CountdownClock> clock);

  void scheduleAutoHide();
  void cancelAutoHide();
  void setShot(std::optional<SavedShot> shot);
  void setNotice(std::optional<Notice> notice);

  Executor& main_;
  std::shared_ptr<ShotFileCopying> copier_;
  std::shared_ptr<ShotRevealing> revealer_;
  std::shared_ptr<ShotTrashing> trash_;
  std::shared_ptr<ShotAnnotating> annotator_;
  std::shared_ptr<CaptureSettingsStoring> settings_;
  std::shared_ptr<CountdownClock> clock_;

  std::optional<SavedShot> shot_;
  std::optional<Notice> notice_;
  std::int64_t generation_ = 0;
  std::optional<TaskHandle<void>> autoHideTask_;
  bool pointerIsInside_ = false;
  // A Copy or a Move to Trash is in flight.
  bool isActing_ = false;
  Observers observers_;
};

}  // namespace quorvel
