#pragma once
// The background saving of the markup editor. Every change schedules a numbered save; saves run one
// after another, and only the newest one's outcome is applied: an outcome that comes back after a later
// save was asked for is dropped. A save task holds the scheduler only weakly (through the editor that
// owns it) and the saver strongly, so a released editor still has its last change written.
//
// Lives on the main executor; tells the editor's observers when the save problem changes.
#include <cstdint>
#include <memory>
#include <optional>

#include "Markup/Document/MarkupDocument.h"
#include "Markup/Store/MarkupSaveOutcome.h"
#include "Markup/Store/MarkupSaver.h"
#include "Markup/Store/MarkupStoreError.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Observers.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

class MarkupSaveScheduler {
 public:
  MarkupSaveScheduler(Executor& mainExecutor, std::shared_ptr<MarkupSaver> saver, const Observers& observers);

  // Observed.
  const std::optional<MarkupStoreError>& problem() const { return problem_; }
  // Unobserved.
  bool unsaved() const { return unsaved_; }
  std::int64_t number() const { return number_; }

  // Writes the document in the background after the saves before it. `self` is this scheduler as its
  // owner shares it.
  void schedule(const MarkupDocument& document, std::weak_ptr<MarkupSaveScheduler> self);
  // Writes the document at once, on the calling thread, when it has unsaved changes.
  void saveNow(const MarkupDocument& document);
  // Ends when the background save that is newest now has finished.
  Task<void> saved();
  void apply(const MarkupSaveOutcome& outcome);

 private:
  Executor& main_;
  const std::shared_ptr<MarkupSaver> saver_;
  const Observers& observers_;
  std::optional<TaskHandle<void>> task_;
  std::int64_t number_ = 0;
  bool unsaved_ = false;
  std::optional<MarkupStoreError> problem_;
};

}  // namespace quorvel
