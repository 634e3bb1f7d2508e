#pragma once
// One running export: its progress, which keeps only the newest fraction not yet read and ends just
// before the outcome is there, and the task that ends with the placed file or the error. Copies share
// the export; the progress has one reader.
#include <memory>

#include "Export/Values/ExportError.h"
#include "Export/Values/ExportProgress.h"
#include "Export/Values/ExportedFile.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

using ExportOutcome = Expected<ExportedFile, ExportError>;
using ExportProgressStream = AsyncStream<ExportProgress>;

class ExportJob {
 public:
  // A progress stream that keeps the newest fraction, and its feed.
  static std::pair<ExportProgressStream, ExportProgressStream::Continuation> makeProgress();

  ExportJob(ExportProgressStream progress, TaskHandle<ExportOutcome> task);

  ExportProgressStream& progress() const { return *progress_; }
  const TaskHandle<ExportOutcome>& task() const { return task_; }
  // Waits for the task's result.
  Task<ExportOutcome> outcome() const;
  // Asks the export to stop; from any thread, any number of times.
  void cancel() const { task_.cancel(); }

  // The same export.
  bool operator==(const ExportJob& other) const { return task_ == other.task_; }

 private:
  std::shared_ptr<ExportProgressStream> progress_;
  TaskHandle<ExportOutcome> task_;
};

}  // namespace quorvel
