// Confirming a choice: the recording hand-over, the self-timer, the screenshot through the shot
// pipeline and the series hand-over.
#include <utility>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "QuorvelCore/Concurrency/Cancellation.h"

namespace quorvel {

// Sends the selected entry down one of three paths: recording, series or single screenshot.
// Without a selection, or a target for it, nothing changes.
void CaptureBarModel::confirm() {
  const auto entry = stage_.selectedEntry();
  if (!entry) return;
  const auto chosen = targets(*entry);
  if (!chosen) return;

  if (entry->isRecording()) {
    if (!recordingLauncher_) return;
    // An application's recording takes that application's sound only, never the whole computer's.
    const auto systemSound =
        *entry == CaptureEntry::record(RecordMode::app) ? RecordingIntent::SystemSound::none : options_.systemSound;
    const RecordingIntent intent{chosen->recording, systemSound, options_.microphone};
    // A countdown or shot still under way compares its own generation with this one after each
    // wait, so raising it makes that task end without touching the stage again.
    assign(generation_, generation_ + 1);
    setStage(Stage::done(intent));
    assign(pendingTarget_, std::optional<ScreenshotTarget>());
    releaseFrozenPixels();
    spawn(main_, recordingLauncher_->launch(intent));
    return;
  }

  // All three conditions must hold for a series; otherwise the choice goes on as a single
  // screenshot.
  if (seriesInterval_ && seriesLauncher && !seriesBlock()) {
    startSeries(SeriesRequest{chosen->screenshot, *seriesInterval_}, seriesLauncher);
    return;
  }
  startShot(ScreenshotRequest{chosen->screenshot, options_.includesWindowShadow, false});
}

// The generation stays the same here, so an earlier task is ended by its cancellation and by the
// stage checks, not by the generation. The new task gets a weak pointer and its own copies of the
// options, so it does not keep the bar alive and later option changes do not reach it.
void CaptureBarModel::startShot(const ScreenshotRequest& request) {
  if (shotTask_) shotTask_->cancel();
  assign(pendingTarget_, std::optional<ScreenshotTarget>(request.target));
  shotTask_ = spawn(main_, takeShot(weak_from_this(), generation_, seconds(options_.selfTimer), clock_, pipeline_,
                                    request, options_.format, ContinuousClock::now()));
}

void CaptureBarModel::startSeries(const SeriesRequest& request, std::shared_ptr<SeriesLaunching> launcher) {
  if (shotTask_) shotTask_->cancel();
  assign(pendingTarget_, std::optional<ScreenshotTarget>(request.target));
  shotTask_ = spawn(main_, handOverSeries(weak_from_this(), generation_, seconds(options_.selfTimer), permission_,
                                          clock_, request, std::move(launcher)));
}

// Shows each remaining second and sleeps after it: 3 seconds show 3, 2, 1 and return true after
// the third sleep. The stage is then still countingDown(1), which both callers check for. Needs at
// least 1 second, because a start at 0 would count downwards past the only successful exit.
Task<bool> CaptureBarModel::countDown(std::weak_ptr<CaptureBarModel> model, std::int64_t generation,
                                      std::shared_ptr<CountdownClock> clock, int seconds) {
  // The stage this countdown showed last; anything else means the bar moved on.
  std::optional<Stage> shown;
  for (int left = seconds;; --left) {
    {
      // The strong reference lives only in this block, so the bar can go away during the sleep. A
      // stage other than the one shown last ends the countdown without overwriting it.
      const auto self = model.lock();
      if (!self || self->generation_ != generation || (shown && self->stage_ != *shown)) co_return false;
      shown = Stage::countingDown(left);
      self->setStage(*shown);
    }
    const auto slept = co_await clock->sleep(1.0);
    if (!slept) co_return false;
    if (left == 1) co_return true;
  }
}

Task<void> CaptureBarModel::takeShot(std::weak_ptr<CaptureBarModel> model, std::int64_t generation, int seconds,
                                     std::shared_ptr<CountdownClock> clock, ShotPipeline pipeline,
                                     ScreenshotRequest request, ScreenshotFormat format,
                                     ContinuousClock::time_point confirmedAt) {
  const bool countsDown = seconds >= 1;
  if (countsDown) {
    if (!co_await countDown(model, generation, clock, seconds)) co_return;
    // The person meant the moment the countdown ends.
    confirmedAt = ContinuousClock::now();
  }
  std::function<void()> taken;
  {
    // Checked again because the bar may have closed, restarted or changed stage since the task was
    // spawned or the countdown ended. Moving to capturing in the same block means a second task
    // that expects the earlier stage gives up here.
    const auto self = model.lock();
    if (!self || self->generation_ != generation || isCancelled()) co_return;
    const bool stageIsExpected =
        countsDown ? self->stage_ == Stage::countingDown(1) : self->stage_.is<Stage::Selecting>();
    if (!stageIsExpected) co_return;
    self->setStage(Stage::capturing());
    // Copied while the bar is locked, so the pipeline can call it without holding the model.
    taken = self->shotTaken;
  }
  auto taking = pipeline.take(std::move(request), format, confirmedAt, std::move(taken));
  const auto outcome = co_await std::move(taking);
  const auto self = model.lock();
  // A result that arrives after the bar moved on is dropped, so it cannot replace a newer stage.
  if (!self || self->generation_ != generation || !self->stage_.is<Stage::Capturing>()) co_return;
  self->shotEnded(outcome);
}

// Success, cancellation and ordinary failures end the attempt and release the frozen pixels. A
// missing screen recording permission returns early instead, which also leaves the pending target
// in place.
void CaptureBarModel::shotEnded(const Expected<ShotResult, ShotError>& outcome) {
  if (outcome) {
    setStage(Stage::done(*outcome));
  } else if (outcome.error().kind == ShotError::Kind::capture &&
             outcome.error().captureError.kind == ScreenshotError::Kind::screenRecordingNotAllowed) {
    // The stills stay for when the permission is granted.
    explainScreenRecording();
    return;
  } else if (outcome.error().kind == ShotError::Kind::cancelled) {
    setStage(Stage::cancelled());
  } else {
    setStage(Stage::failed(outcome.error()));
  }
  assign(pendingTarget_, std::optional<ScreenshotTarget>());
  releaseFrozenPixels();
}

Task<void> CaptureBarModel::handOverSeries(std::weak_ptr<CaptureBarModel> model, std::int64_t generation, int seconds,
                                           std::shared_ptr<ScreenRecordingPermitting> permission,
                                           std::shared_ptr<CountdownClock> clock, SeriesRequest request,
                                           std::shared_ptr<SeriesLaunching> launcher) {
  // The permission is settled before the countdown, so nobody waits through the seconds only to be
  // refused. The answer may take a while, hence the check afterwards that the bar is still
  // selecting.
  const bool allowed = co_await permission->isScreenRecordingAllowed();
  {
    const auto self = model.lock();
    if (!self || self->generation_ != generation || isCancelled() || !self->stage_.is<Stage::Selecting>()) {
      co_return;
    }
    if (!allowed) {
      self->explainScreenRecording();
      co_return;
    }
  }
  const bool countsDown = seconds >= 1;
  if (countsDown && !co_await countDown(model, generation, clock, seconds)) co_return;
  {
    const auto self = model.lock();
    if (!self || self->generation_ != generation || isCancelled()) co_return;
    const bool stageIsExpected =
        countsDown ? self->stage_ == Stage::countingDown(1) : self->stage_.is<Stage::Selecting>();
    if (!stageIsExpected) co_return;
    // From here the series belongs to the launcher; the raised generation ends other tasks that
    // still carry the old one.
    self->assign(self->generation_, self->generation_ + 1);
    self->setStage(Stage::done(request));
    self->assign(self->pendingTarget_, std::optional<ScreenshotTarget>());
    self->releaseFrozenPixels();
  }
  // Runs after the block has dropped its strong reference, so waiting on the launch does not keep
  // the bar alive.
  Task<void> launching = launcher->launch(std::move(request));
  co_await std::move(launching);
}

}  // namespace quorvel
