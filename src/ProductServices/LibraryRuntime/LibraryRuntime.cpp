#include "ProductServices/LibraryRuntime/LibraryRuntime.h"

#include <chrono>
#include <utility>

#include "LibraryIndex/Indexer/LibraryIndexer.h"
#include "LibraryIndex/Items/ExtendedAttributeTags.h"
#include "LibraryIndex/Store/LibraryStore.h"
#include "LibraryIndex/Store/LocalMoveFiles.h"
#include "ProductServices/LibraryRuntime/UnfinishedRecordings.h"
#include "ProductServices/ProductServicesModule.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Files/PrivateFolder.h"
#include "QuorvelCore/Product/Logging.h"
#include "Understanding/Jobs/UnderstandingJobQueue.h"

namespace quorvel {

LibraryRuntime::LibraryRuntime(ProductIdentity identity, LibraryEnvironment environment)
    : identity_(std::move(identity)), environment_(std::move(environment)) {}

LibraryRuntime::Parts LibraryRuntime::parts() {
  std::lock_guard lock(mutex_);
  if (!built_) built_ = build();
  return *built_;
}

bool LibraryRuntime::isBuilt() const {
  std::lock_guard lock(mutex_);
  return built_.has_value();
}

LibraryRuntime::Parts LibraryRuntime::build() {
  const LibraryLocations locations = environment_.locations();
  // The index, the journal and the notes say what the person captured: only they may read them. The
  // store reports a folder it then cannot use when it opens.
  if (const Expected<void, int> prepared = preparePrivateFolder(locations.databaseFile.parent_path()); !prepared) {
    QuorvelCore::logger(ProductServicesModule::logCategory)
        ->error("the library's support folder is not private: errno {}", prepared.error());
  }
  auto store = LibraryStore::make({
      .folders = locations.folders,
      .databaseFile = locations.databaseFile,
      .hiddenFileStem = identity_.hiddenFileStem(),
      .tags = std::make_shared<ExtendedAttributeTags>(identity_.bundleID),
      .orphanRetention = orphanRetentionSeconds,
      .now = [] { return std::chrono::system_clock::now(); },
      .seriesManifestName = identity_.hiddenFileStem() + "series.jsonl",
  });
  auto queue =
      UnderstandingJobQueue::make(environment_.recognisers(), store, UnderstandingJobJournal(locations.journalFile),
                                  {{UnderstandingPauseReason::recording, recordingPause_},
                                   {UnderstandingPauseReason::lowPowerMode, environment_.lowPowerMode}},
                                  environment_.queueEvents);
  auto indexer = LibraryIndexer::make(store, queue, environment_.settings, environment_.watcher);
  return {std::move(store), std::move(queue), std::move(indexer)};
}

Task<void> LibraryRuntime::start() {
  const Parts built = parts();
  co_await built.indexer->start();
}

Task<void> LibraryRuntime::opened() {
  const Parts built = parts();
  co_await built.indexer->opened();
}

Task<void> LibraryRuntime::stop() {
  std::optional<Parts> built;
  {
    std::lock_guard lock(mutex_);
    built = built_;
  }
  if (!built) co_return;
  co_await built->indexer->stop();
  // Until its connection closes, what the index took in this run sits in the write-ahead log beside it.
  co_await built->store->close();
}

void LibraryRuntime::stopBeforeQuit(double seconds) {
  {
    std::lock_guard lock(mutex_);
    if (!built_ || std::exchange(stoppedBeforeQuit_, true)) return;
  }
  // A thread of its own: every thread of the shared pool may be held by blocking work, such as two
  // HEIC thumbnails waiting for their decoding children on a computer of two cores, and the stop would
  // then not even begin before the wait ran out. Made at the first quit and kept to the process's end,
  // since a stop that takes longer is left running on it.
  static SerialExecutor& quitting = *new SerialExecutor("library.quit", Priority::userInitiated);
  const TaskHandle<void> stopping = spawn(quitting, [self = shared_from_this()] { return self->stop(); });
  if (!blockingWait(stopping,
                    std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)))) {
    QuorvelCore::logger(ProductServicesModule::logCategory)->error("the library had not stopped when the app quit");
  }
}

Task<void> LibraryRuntime::shotSaved(SavedShotFile shot) {
  const Parts built = parts();
  co_await built.indexer->shotSaved(std::move(shot));
}

Task<void> LibraryRuntime::recordingStarted(StartedRecording recording) {
  const Parts built = parts();
  co_await built.indexer->recordingStarted(std::move(recording));
}

namespace {

Task<void> runtimeFollowsRecordingEvents(std::shared_ptr<LibraryRuntime> runtime, AsyncStream<RecordingEvent> events) {
  while (true) {
    std::optional<RecordingEvent> event = co_await events.next();
    if (!event) break;
    if (event->kind == RecordingEvent::Kind::recordingChanged) {
      runtime->recordingPause()->set(event->isRecording);
    } else if (event->kind == RecordingEvent::Kind::started) {
      const std::shared_ptr<LibraryIndexer> indexer = runtime->parts().indexer;
      Task<void> announce = indexer->recordingStarted({event->id, std::chrono::system_clock::now(), std::nullopt});
      co_await std::move(announce);
    }
  }
}

}  // namespace

Task<void> LibraryRuntime::followRecordingEvents(AsyncStream<RecordingEvent> events) {
  return runtimeFollowsRecordingEvents(shared_from_this(), std::move(events));
}

Task<void> LibraryRuntime::recordingSaved(SavedRecordingFile recording) {
  const Parts built = parts();
  co_await built.indexer->recordingSaved(std::move(recording));
}

Task<void> LibraryRuntime::fileSaved(std::filesystem::path fileURL) {
  const Parts built = parts();
  co_await built.indexer->fileSaved(std::move(fileURL));
}

Task<void> LibraryRuntime::seriesSaved(SavedSeriesFolder series) {
  const Parts built = parts();
  co_await built.indexer->seriesSaved(std::move(series));
}

LibraryMover LibraryRuntime::mover(std::filesystem::path recordingJournals) const {
  return LibraryMover(
      identity_.hiddenFileStem(), [pause = recordingPause_] { return pause->isPausedNow(); },
      [journals = std::move(recordingJournals)](const std::filesystem::path& folder) {
        return UnfinishedRecordings::areNamed(folder, journals);
      },
      std::make_shared<LocalMoveFiles>());
}

}  // namespace quorvel
