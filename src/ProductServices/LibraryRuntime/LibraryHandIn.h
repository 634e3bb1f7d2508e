#pragma once
// Stands between the capture features and the library. Screenshots, files and series reach the library
// one at a time, in the order they were handed in, while the caller goes on at once; at quit the queue
// gets a bounded wait to drain. A saved recording keeps its caller at most the patience, and until the
// library has filed it a note of it waits in a folder of its own, so that the next run files a recording
// the process ended on.
//
// Callable from any thread: the queue's newest task is replaced under a mutex, and each new task is
// made there, so the order of the calls is the order the library hears them in.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "LibraryIndex/Items/ItemTagging.h"
#include "LibraryIndex/Store/LibraryIngesting.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

class LibraryRuntime;

class LibraryHandIn final : public LibraryIngesting {
 public:
  // Yields the notes folder; asked again at every write and every reading. Callable from any thread.
  using NotesFolder = std::function<std::filesystem::path()>;

  static constexpr std::chrono::seconds defaultPatience{2};

  // The queued hand-ins, the filings and their timers run on `executor` (the shared pool in the
  // application). `tags` writes a saved recording's item identifier onto its file.
  LibraryHandIn(std::shared_ptr<LibraryIngesting> ingest, std::shared_ptr<ItemTagging> tags, NotesFolder notes,
                std::chrono::nanoseconds patience, Executor& executor);
  // Into the runtime, tagging with the runtime's bundle identifier, the notes in the runtime's
  // hand-in notes folder.
  static std::shared_ptr<LibraryHandIn> over(std::shared_ptr<LibraryRuntime> runtime, std::chrono::nanoseconds patience,
                                             Executor& executor);
  LibraryHandIn(const LibraryHandIn&) = delete;
  LibraryHandIn& operator=(const LibraryHandIn&) = delete;

  // Return once queued.
  Task<void> shotSaved(SavedShotFile shot) override;
  Task<void> fileSaved(std::filesystem::path fileURL) override;
  Task<void> seriesSaved(SavedSeriesFolder series) override;
  // Not queued: awaited directly.
  Task<void> recordingStarted(StartedRecording recording) override;
  // Tags the file, writes its note and hands it on; returns when the library has filed it or the
  // patience is over. The note goes when the library answers, however late, within this process.
  Task<void> recordingSaved(SavedRecordingFile recording) override;

  // Returns when what was queued last at the time of the call has reached the library.
  Task<void> handedOn();
  // Blocks the calling thread until the queue is done or the seconds are over; a queue that takes
  // longer is left running and logged once. Recordings still being filed keep their notes.
  void finishBeforeQuit(double seconds);
  // Files, one after another in the order of their names, the notes an earlier run left; a note that
  // cannot be read or whose movie is gone is removed unfiled. Notes of this run are left alone.
  Task<void> fileWhatWaited();

 private:
  using Step = std::function<Task<void>(LibraryIngesting&)>;
  void enqueue(Step step);
  std::optional<TaskHandle<void>> last() const;
  std::optional<std::filesystem::path> writeNote(const SavedRecordingFile& recording);

  const std::shared_ptr<LibraryIngesting> ingest_;
  const std::shared_ptr<ItemTagging> tags_;
  const NotesFolder notes_;
  const std::chrono::nanoseconds patience_;
  Executor& executor_;
  mutable std::mutex mutex_;
  std::optional<TaskHandle<void>> last_;
  // The names of the notes this process wrote; only grows.
  std::set<std::string> written_;
};

}  // namespace quorvel
