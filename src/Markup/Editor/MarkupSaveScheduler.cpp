#include "Markup/Editor/MarkupSaveScheduler.h"

#include "Markup/Editor/MarkupObservedField.h"

namespace quorvel {
namespace {

// Waits for the save before it, writes on the saver's executor and, back on the main executor, hands
// the outcome to the scheduler only while the scheduler lives and asked for no later save meanwhile.
// Holds the saver, so the write happens even when the scheduler is gone.
Task<void> runMarkupSave(std::optional<TaskHandle<void>> previous, std::shared_ptr<MarkupSaver> saver,
                         MarkupSaver::Request request, std::int64_t number,
                         std::weak_ptr<MarkupSaveScheduler> scheduler) {
  if (previous) {
    auto previousDone = previous->value();
    co_await previousDone;
  }
  Task<MarkupSaveOutcome> writing = saver->write(std::move(request));
  const MarkupSaveOutcome outcome = co_await writing;
  const std::shared_ptr<MarkupSaveScheduler> alive = scheduler.lock();
  if (alive && alive->number() == number) alive->apply(outcome);
}

}  // namespace

MarkupSaveScheduler::MarkupSaveScheduler(Executor& mainExecutor, std::shared_ptr<MarkupSaver> saver,
                                         const Observers& observers)
    : main_(mainExecutor), saver_(std::move(saver)), observers_(observers) {}

void MarkupSaveScheduler::schedule(const MarkupDocument& document, std::weak_ptr<MarkupSaveScheduler> self) {
  unsaved_ = true;
  const std::int64_t number = ++number_;
  MarkupSaver::Request request = saver_->submit(document);
  task_ = spawn(main_, [previous = task_, saver = saver_, request = std::move(request), number,
                        scheduler = std::move(self)]() mutable {
    return runMarkupSave(std::move(previous), saver, std::move(request), number, scheduler);
  });
}

void MarkupSaveScheduler::saveNow(const MarkupDocument& document) {
  if (!unsaved_) return;
  ++number_;
  apply(saver_->saveNow(document));
}

Task<void> MarkupSaveScheduler::saved() {
  if (!task_) co_return;
  const TaskHandle<void> newest = *task_;
  auto newestDone = newest.value();
  co_await newestDone;
}

void MarkupSaveScheduler::apply(const MarkupSaveOutcome& outcome) {
  switch (outcome.kind) {
    case MarkupSaveOutcome::Kind::saved:
      unsaved_ = false;
      assignObserved(observers_, problem_, std::optional<MarkupStoreError>());
      break;
    case MarkupSaveOutcome::Kind::failed:
      assignObserved(observers_, problem_, std::optional(outcome.error));
      break;
    case MarkupSaveOutcome::Kind::superseded:
      break;
  }
}

}  // namespace quorvel
