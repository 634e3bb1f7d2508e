#include "ProductServices/Composition/RecorderComposition.h"

#include <optional>
#include <utility>

#include "QuorvelCore/Concurrency/Sleep.h"
#include "Recording/RecordingModel.h"

namespace quorvel {

namespace {

// The caller's go-ahead of a deferred quit, taken by whichever of the engine's stop and the deadline
// comes first. Both run on the main executor, so taking it needs no lock.
struct QuitAnswer {
  std::optional<std::function<void()>> reply;

  void answer() {
    if (std::optional<std::function<void()>> taken = std::exchange(reply, std::nullopt)) (*taken)();
  }
};

Task<void> finishModelForTermination(std::shared_ptr<RecordingModel> model) { co_await model->finishForTermination(); }

Task<void> answerWhenFinished(std::shared_ptr<RecordingModel> model, std::shared_ptr<QuitAnswer> answer) {
  co_await model->finishForTermination();
  answer->answer();
}

Task<void> answerAtDeadline(std::chrono::nanoseconds patience, std::shared_ptr<QuitAnswer> answer) {
  co_await sleep(patience);
  answer->answer();
}

// The recorder is built on this task's first turn, off the caller's.
Task<void> recoverRecordingsWith(RecorderComposition* recorder) {
  const std::shared_ptr<RecordingModel> model = recorder->model();
  co_await model->recoverUnfinishedRecordings();
}

}  // namespace

RecorderComposition::RecorderComposition(Executor& main, RecordingFolders folders, std::shared_ptr<RecordingFeed> feed,
                                         MakeParts makeParts)
    : main_(main), folders_(std::move(folders)), feed_(std::move(feed)), makeParts_(std::move(makeParts)) {}

const std::shared_ptr<RecordingModel>& RecorderComposition::model() {
  if (!built_) {
    RecorderParts parts = makeParts_(folders_, feed_);
    makeParts_ = nullptr;
    built_ = RecordingModel::make(main_,
                                  {std::move(parts.engine), std::move(parts.chooser), feed_, std::move(parts.settings),
                                   std::move(parts.microphone), std::move(parts.screenRecording)},
                                  folders_.destination(), true);
  }
  return built_;
}

bool RecorderComposition::isRecording() const { return built_ && built_->state().isBusy(); }

bool RecorderComposition::finishBeforeQuitting(std::chrono::nanoseconds patience, std::function<void()> then) {
  if (!built_) return false;
  if (!built_->state().isBusy()) {
    spawn(main_, finishModelForTermination(built_));
    return false;
  }
  auto answer = std::make_shared<QuitAnswer>(QuitAnswer{std::move(then)});
  spawn(main_, answerWhenFinished(built_, answer));
  // Not cancelled when the engine answers first: the spent answer makes the deadline do nothing.
  spawn(main_, answerAtDeadline(patience, std::move(answer)));
  return true;
}

TaskHandle<void> RecorderComposition::recoverAtLaunch() { return spawn(main_, recoverRecordingsWith(this)); }

}  // namespace quorvel
