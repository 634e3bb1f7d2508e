#pragma once
// The one owner of the running library: the index store, the understanding queue and the indexer that
// keeps them in step with the library folders. It builds the three on the first call that needs them
// (never for a stop), starts and stops the indexer, stops it at quit within a bounded wait, and takes
// in every capture as the application's LibraryIngesting, handing each on to the indexer.
//
// Shared by many tasks and threads: the parts sit behind a mutex held only while they are built or
// copied out, never across a suspension.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "LibraryIndex/Store/LibraryIngesting.h"
#include "LibraryIndex/Store/LibraryMover.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "ProductServices/LibraryRuntime/LibraryEnvironment.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "Recording/RecordingEvent.h"
#include "Understanding/Jobs/ManualPauseSource.h"
#include "Understanding/Jobs/UnderstandingQueueEvent.h"

namespace quorvel {

class LibraryIndexer;
class LibraryStore;
class UnderstandingJobQueue;

class LibraryRuntime final : public LibraryIngesting, public std::enable_shared_from_this<LibraryRuntime> {
 public:
  struct Parts {
    std::shared_ptr<LibraryStore> store;
    std::shared_ptr<UnderstandingJobQueue> queue;
    std::shared_ptr<LibraryIndexer> indexer;
  };

  // Thirty days.
  static constexpr double orphanRetentionSeconds = 2592000;

  // Builds nothing and touches no file.
  LibraryRuntime(ProductIdentity identity, LibraryEnvironment environment);
  LibraryRuntime(const LibraryRuntime&) = delete;
  LibraryRuntime& operator=(const LibraryRuntime&) = delete;

  const ProductIdentity& identity() const { return identity_; }
  const LibraryEnvironment& environment() const { return environment_; }
  // Holds the understanding queue while a recording is under way.
  const std::shared_ptr<ManualPauseSource>& recordingPause() const { return recordingPause_; }

  // Built on first use, once however many threads ask at the same time.
  Parts parts();
  bool isBuilt() const;

  // Opens the library once; every later call waits for that same opening.
  Task<void> start();
  // Begins the same start when it has not begun, and waits only until the index is open, not for the
  // comparison with the folders.
  Task<void> opened();
  // Stops the indexer, then closes the store's index once the operations under way are done; nothing
  // when the parts were never built.
  Task<void> stop();
  // Blocks the calling thread at most `seconds` while the indexer stops on a thread of its own; a stop that
  // takes longer is left running, holding the runtime, and logged once. Once: a later call returns at once.
  // Only for a runtime owned by a shared_ptr.
  void stopBeforeQuit(double seconds);

  Task<void> shotSaved(SavedShotFile shot) override;
  Task<void> recordingStarted(StartedRecording recording) override;
  Task<void> recordingSaved(SavedRecordingFile recording) override;
  Task<void> fileSaved(std::filesystem::path fileURL) override;
  Task<void> seriesSaved(SavedSeriesFolder series) override;

  // Until the recording feed's `events` end, a running recording holds the understanding queue and each
  // started one is announced to the indexer; saved and recovered movies arrive through the feed's library
  // sink, not here. The task holds the runtime. Only for a runtime owned by a shared_ptr.
  Task<void> followRecordingEvents(AsyncStream<RecordingEvent> events);

  // Moves library folders on the local file systems; it refuses while this runtime holds the queue for a
  // recording, and for a folder below which a journal in `recordingJournals` names an unfinished
  // recording's movie. Builds no part.
  LibraryMover mover(std::filesystem::path recordingJournals) const;

  // One line of the system log per event of the understanding queue; callable from any thread.
  static void log(const UnderstandingQueueEvent& event);

 private:
  Parts build();

  const ProductIdentity identity_;
  const LibraryEnvironment environment_;
  const std::shared_ptr<ManualPauseSource> recordingPause_ = std::make_shared<ManualPauseSource>(false);
  mutable std::mutex mutex_;
  std::optional<Parts> built_;
  // The quit asks at more than one of its last steps.
  bool stoppedBeforeQuit_ = false;
};

}  // namespace quorvel
