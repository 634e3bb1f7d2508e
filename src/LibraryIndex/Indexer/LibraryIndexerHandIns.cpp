// How the indexer takes in the captures handed to the library.
#include <spdlog/logger.h>

#include <utility>

#include "LibraryIndex/LibraryIndexModule.h"
#include "LibraryIndex/Indexer/LibraryIndexer.h"
#include "QuorvelCore/Concurrency/RunOn.h"

namespace quorvel {

Task<void> LibraryIndexer::shotSaved(SavedShotFile shot) {
  const auto self = shared_from_this();
  // The filing is made here, before the hop; only the work on it runs on the actor.
  Task<void> file = fileCapture(CaptureFiling::of(shot));
  co_await runOn(*environment_.actor, std::move(file));
}

Task<void> LibraryIndexer::recordingStarted(StartedRecording recording) {
  const auto self = shared_from_this();
  Task<void> file = recordingStartedOnActor(std::move(recording));
  co_await runOn(*environment_.actor, std::move(file));
}

Task<void> LibraryIndexer::recordingSaved(SavedRecordingFile recording) {
  const auto self = shared_from_this();
  Task<void> file = fileCapture(CaptureFiling::of(recording));
  co_await runOn(*environment_.actor, std::move(file));
}

Task<void> LibraryIndexer::fileSaved(std::filesystem::path fileURL) {
  const auto self = shared_from_this();
  // Only the path is known for such a file, so the store gets no id and default facts.
  Task<void> file = fileCapture(CaptureFiling{std::move(fileURL), std::nullopt, ItemFacts{}});
  co_await runOn(*environment_.actor, std::move(file));
}

Task<void> LibraryIndexer::seriesSaved(SavedSeriesFolder series) {
  const auto self = shared_from_this();
  Task<void> file = fileCapture(CaptureFiling::of(series));
  co_await runOn(*environment_.actor, std::move(file));
}

Task<void> LibraryIndexer::fileCapture(CaptureFiling filing) {
  // Waits for the opening alone, so a capture can be filed while the start-up is still comparing
  // the folders.
  co_await waitUntilOpened();
  Task<Expected<Ingested, LibraryIndexError>> ingest =
      store_->ingestFile(std::move(filing.file), filing.id, std::move(filing.facts));
  const Expected<Ingested, LibraryIndexError> filed = co_await std::move(ingest);
  if (!filed) {
    LibraryIndexModule::logger()->info("a saved file was not filed: {}", filed.error().reason());
    co_return;
  }
  // Items read from the store before this filing are read again.
  ++changesTold_;
  // Cancelled in the replaced item's own turn, so that work already under way on that item ends
  // first.
  if (const std::optional<Uuid> replaced = filed->replaced) co_await inTurn(*replaced, queue_->cancelJobs(*replaced));
  const Uuid id = filed->item.id;
  // Changed content has its old jobs cancelled and its readings forgotten; otherwise existing
  // readings are kept and only missing ones queued. filed->item is not passed on, because it may
  // be outdated by the time the turn comes; followChange reads the item then.
  Task<void> follow =
      followChange(filed->contentChanged ? ItemChange::updated : ItemChange::added, id, std::nullopt, false);
  co_await inTurn(id, std::move(follow));
}

// Only files the recording: no reading is queued and changesTold_ stays as it is. Both happen once
// recordingSaved hands in the file.
Task<void> LibraryIndexer::recordingStartedOnActor(StartedRecording recording) {
  co_await waitUntilOpened();
  Task<Expected<void, LibraryIndexError>> start =
      store_->recordingStarted(recording.id, recording.startedAt, std::move(recording.appName));
  const Expected<void, LibraryIndexError> filed = co_await std::move(start);
  if (!filed) LibraryIndexModule::logger()->error("a started recording was not filed: {}", filed.error().reason());
}

}  // namespace quorvel
