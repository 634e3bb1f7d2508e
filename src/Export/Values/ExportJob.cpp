/*
 * Makes the newest-only progress stream, holds it behind a shared pointer so that copies of a job
 * read the same one, and waits for the task's result.
 */
#include "Export/Values/ExportJob.h"

#include <utility>

namespace quorvel {

std::pair<ExportProgressStream, ExportProgressStream::Continuation> ExportJob::makeProgress() {
  return ExportProgressStream::make(StreamBuffering::bufferingNewest(1));
}

ExportJob::ExportJob(ExportProgressStream progress, TaskHandle<ExportOutcome> task)
    : progress_(std::make_shared<ExportProgressStream>(std::move(progress))), task_(std::move(task)) {}

Task<ExportOutcome> ExportJob::outcome() const {
  // Copied into the coroutine's frame, so once the body runs the wait no longer needs this job to
  // exist.
  const TaskHandle<ExportOutcome> task = task_;
  co_return co_await task.value();
}

}  // namespace quorvel
