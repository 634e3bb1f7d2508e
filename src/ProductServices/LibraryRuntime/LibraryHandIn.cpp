#include "ProductServices/LibraryRuntime/LibraryHandIn.h"

#include <utility>

#include "ProductServices/ProductServicesModule.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Logging.h"

namespace quorvel {

LibraryHandIn::LibraryHandIn(std::shared_ptr<LibraryIngesting> ingest, Executor& executor)
    : ingest_(std::move(ingest)), executor_(executor) {}

void LibraryHandIn::enqueue(Step step) {
  std::lock_guard lock(mutex_);
  last_ = spawn(executor_, [previous = last_, ingest = ingest_, step = std::move(step)]() -> Task<void> {
    if (previous) co_await previous->value();
    co_await step(*ingest);
  });
}

std::optional<TaskHandle<void>> LibraryHandIn::last() const {
  std::lock_guard lock(mutex_);
  return last_;
}

Task<void> LibraryHandIn::shotSaved(SavedShotFile shot) {
  enqueue([shot = std::move(shot)](LibraryIngesting& ingest) { return ingest.shotSaved(shot); });
  co_return;
}

Task<void> LibraryHandIn::fileSaved(std::filesystem::path fileURL) {
  enqueue([fileURL = std::move(fileURL)](LibraryIngesting& ingest) { return ingest.fileSaved(fileURL); });
  co_return;
}

Task<void> LibraryHandIn::seriesSaved(SavedSeriesFolder series) {
  enqueue([series = std::move(series)](LibraryIngesting& ingest) { return ingest.seriesSaved(series); });
  co_return;
}

Task<void> LibraryHandIn::recordingStarted(StartedRecording recording) {
  co_await ingest_->recordingStarted(std::move(recording));
}

Task<void> LibraryHandIn::recordingSaved(SavedRecordingFile recording) {
  co_await ingest_->recordingSaved(std::move(recording));
}

Task<void> LibraryHandIn::handedOn() {
  const std::optional<TaskHandle<void>> waiting = last();
  if (waiting) co_await waiting->value();
}

void LibraryHandIn::finishBeforeQuit(double seconds) {
  const std::optional<TaskHandle<void>> waiting = last();
  if (!waiting) return;
  if (!blockingWait(*waiting,
                    std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)))) {
    QuorvelCore::logger(ProductServicesModule::logCategory)
        ->error("a saved file was not with the library when the app quit");
  }
}

}  // namespace quorvel
