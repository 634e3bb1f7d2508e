/*
 * Keeps the preview's state consistent while slower work runs beside it. A saved shot enters
 * through shotSaved() and show() and leaves through dismiss(), and handle() maps keys onto the
 * same actions. Work that ends later remembers a value of generation_ and compares it before
 * touching the state, so a slow result cannot alter a newer shot. The fields have no lock and rely
 * on running on the main executor.
 */
#include "CaptureBar/Shots/ShotPreviewModel.h"

#include <utility>

#include "CaptureBar/Shots/ShotPreviewKeyboard.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/RunOn.h"

namespace quorvel {

std::shared_ptr<ShotPreviewModel> ShotPreviewModel::make(
    Executor& mainExecutor, std::shared_ptr<ShotFileCopying> copier, std::shared_ptr<ShotRevealing> revealer,
    std::shared_ptr<ShotTrashing> trash, std::shared_ptr<ShotAnnotating> annotator,
    std::shared_ptr<CaptureSettingsStoring> settings, std::shared_ptr<CountdownClock> clock) {
  // The constructor is private, so std::make_shared could not call it. The object must be owned by
  // a shared_ptr, because weak_from_this() and shared_from_this() are used later.
  return std::shared_ptr<ShotPreviewModel>(new ShotPreviewModel(mainExecutor, std::move(copier), std::move(revealer),
                                                                std::move(trash), std::move(annotator),
                                                                std::move(settings), std::move(clock)));
}

ShotPreviewModel::ShotPreviewModel(Executor& mainExecutor, std::shared_ptr<ShotFileCopying> copier,
                                   std::shared_ptr<ShotRevealing> revealer, std::shared_ptr<ShotTrashing> trash,
                                   std::shared_ptr<ShotAnnotating> annotator,
                                   std::shared_ptr<CaptureSettingsStoring> settings,
                                   std::shared_ptr<CountdownClock> clock)
    : main_(mainExecutor),
      copier_(std::move(copier)),
      revealer_(std::move(revealer)),
      trash_(std::move(trash)),
      annotator_(std::move(annotator)),
      settings_(std::move(settings)),
      clock_(std::move(clock)) {}

Task<void> ShotPreviewModel::shotSaved(SavedShot shot) {
  // Named before the co_await: g++ 12 frees the captures of a lambda made inside a co_await expression
  // while what was moved out of them is still in use.
  auto showOnMain = [this, shot = std::move(shot)]() mutable { show(std::move(shot), std::nullopt); };
  co_await runOn(main_, std::move(showOnMain));
}

void ShotPreviewModel::show(SavedShot shot, std::optional<Notice> notice) {
  ++generation_;
  setNotice(std::move(notice));
  // A Copy still in flight for the earlier shot returns at its generation check without clearing
  // this flag, so it is cleared here; otherwise the new shot would refuse Copy and Move to Trash.
  isActing_ = false;
  setShot(std::move(shot));
  scheduleAutoHide();
}

void ShotPreviewModel::dismiss() {
  // Returning before the increment keeps the generation while hidden, so a failed reveal can still
  // bring its shot back.
  if (!shot_) return;
  ++generation_;
  cancelAutoHide();
  setNotice(std::nullopt);
  isActing_ = false;
  // Left true, this would keep the next shot from starting its auto-hide wait until a
  // pointerExited() came.
  pointerIsInside_ = false;
  setShot(std::nullopt);
}

void ShotPreviewModel::pointerEntered() {
  pointerIsInside_ = true;
  cancelAutoHide();
}

void ShotPreviewModel::pointerExited() {
  pointerIsInside_ = false;
  scheduleAutoHide();
}

void ShotPreviewModel::annotate() {
  if (!shot_ || !annotator_) return;
  // Copied first, since dismiss() empties shot_.
  const SavedShot shown = *shot_;
  dismiss();
  annotator_->annotate(shown);
}

void ShotPreviewModel::showInFinder() {
  if (!shot_) return;
  SavedShot shown = *shot_;
  dismiss();
  // A separate copy, because shown is moved into the callback within the same call and the path
  // argument is a reference.
  const std::filesystem::path file = shown.fileURL;
  // generation_ is read after dismiss() has raised it: a shot shown in generation 4 is hidden in
  // 5, and the failure brings it back only while 5 still holds.
  revealer_->revealInFileViewer(file, [weak = weak_from_this(), shown = std::move(shown), generation = generation_] {
    const std::shared_ptr<ShotPreviewModel> self = weak.lock();
    if (self && self->generation_ == generation) self->show(shown, Notice::revealFailed());
  });
}

void ShotPreviewModel::draggedOut() { dismiss(); }

Task<void> ShotPreviewModel::copy() {
  if (!shot_ || isActing_) co_return;
  isActing_ = true;
  const std::int64_t generation = generation_;
  const bool copied = co_await copier_->copyShotFile(shot_->fileURL);
  // In a later generation isActing_ may already belong to another action, so it is left alone.
  if (generation_ != generation) co_return;
  isActing_ = false;
  setNotice(copied ? Notice::copied() : Notice::copyFailed());
  // Restarts the whole delay, so the notice does not inherit what was left of the earlier wait.
  scheduleAutoHide();
}

Task<void> ShotPreviewModel::moveToTrash() {
  if (!shot_ || isActing_) co_return;
  isActing_ = true;
  const std::int64_t generation = generation_;
  const auto trashed = co_await trash_->moveToTrash(shot_->fileURL);
  if (generation_ != generation) co_return;
  isActing_ = false;
  if (trashed) {
    dismiss();
    co_return;
  }
  setNotice(Notice::trashFailed(trashed.error()));
  scheduleAutoHide();
}

bool ShotPreviewModel::handle(const CaptureKey& key) {
  if (!shot_) return false;
  switch (key.kind) {
    case CaptureKey::Kind::escape:
      dismiss();
      return true;
    case CaptureKey::Kind::confirm:
    case CaptureKey::Kind::arrow:
      return false;
    case CaptureKey::Kind::character:
      break;
  }
  if (key.character == ShotPreviewKeyboard::copy) {
    // The task holds the model strongly until the copy ends. The key counts as used even when
    // copy() ignores it because another action is running.
    spawn(main_, [self = shared_from_this()] { return self->copy(); });
    return true;
  }
  if (key.character == ShotPreviewKeyboard::showInFinder) {
    showInFinder();
    return true;
  }
  if (key.character == ShotPreviewKeyboard::deleteFile) {
    spawn(main_, [self = shared_from_this()] { return self->moveToTrash(); });
    return true;
  }
  if (key.character == ShotPreviewKeyboard::annotate && annotator_) {
    annotate();
    return true;
  }
  return false;
}

void ShotPreviewModel::scheduleAutoHide() {
  cancelAutoHide();
  if (!shot_ || pointerIsInside_) return;
  const PreviewAutoHide delay = settings_->loadCaptureOptions().previewAutoHide;
  if (delay == PreviewAutoHide::never) return;
  autoHideTask_ = spawn(main_,
                        [model = weak_from_this(), clock = clock_, delaySeconds = double(seconds(delay)),
                         generation = generation_]() -> Task<void> {
                          if (!co_await clock->sleep(delaySeconds)) co_return;
                          const std::shared_ptr<ShotPreviewModel> self = model.lock();
                          // The generation alone is not enough: pointerEntered() and a restarted
                          // wait cancel this task without changing it.
                          if (!self || self->generation_ != generation || isCancelled()) co_return;
                          self->dismiss();
                        });
}

void ShotPreviewModel::cancelAutoHide() {
  if (autoHideTask_) autoHideTask_->cancel();
  autoHideTask_.reset();
}

void ShotPreviewModel::setShot(std::optional<SavedShot> shot) {
  // Showing an equal shot again notifies nobody, though show() still starts a new generation and a
  // new wait.
  if (shot_ == shot) return;
  shot_ = std::move(shot);
  observers_.notify();
  if (shotObserver) shotObserver();
}

void ShotPreviewModel::setNotice(std::optional<Notice> notice) {
  if (notice_ == notice) return;
  notice_ = std::move(notice);
  observers_.notify();
}

}  // namespace quorvel
