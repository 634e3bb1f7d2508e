#pragma once
// Stands between the capture features and the library. Screenshots, files and series reach the library
// one at a time, in the order they were handed in, while the caller goes on at once; at quit the queue
// gets a bounded wait to drain. Started and saved recordings go straight through.
//
// Callable from any thread: the queue's newest task is replaced under a mutex, and each new task is
// made there, so the order of the calls is the order the library hears them in.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "LibraryIndex/Store/LibraryIngesting.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

class LibraryHandIn final : public LibraryIngesting {
 public:
  // The queued hand-ins run on `executor` (the shared pool in the application).
  LibraryHandIn(std::shared_ptr<LibraryIngesting> ingest, Executor& executor);
  LibraryHandIn(const LibraryHandIn&) = delete;
  LibraryHandIn& operator=(const LibraryHandIn&) = delete;

  // Return once queued.
  Task<void> shotSaved(SavedShotFile shot) override;
  Task<void> fileSaved(std::filesystem::path fileURL) override;
  Task<void> seriesSaved(SavedSeriesFolder series) override;
  // Not queued: awaited directly.
  Task<void> recordingStarted(StartedRecording recording) override;
  Task<void> recordingSaved(SavedRecordingFile recording) override;

  // Returns when what was queued last at the time of the call has reached the library.
  Task<void> handedOn();
  // Blocks the calling thread until the queue is done or the seconds are over; a queue that takes
  // longer is left running and logged once.
  void finishBeforeQuit(double seconds);

 private:
  using Step = std::function<Task<void>(LibraryIngesting&)>;
  void enqueue(Step step);
  std::optional<TaskHandle<void>> last() const;

  const std::shared_ptr<LibraryIngesting> ingest_;
  Executor& executor_;
  mutable std::mutex mutex_;
  std::optional<TaskHandle<void>> last_;
};

}  // namespace quorvel
