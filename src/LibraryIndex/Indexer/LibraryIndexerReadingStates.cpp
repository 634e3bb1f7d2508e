// How the indexer turns what the understanding queue reports into reading states: failures and
// waiting transcripts become states of the item, and every finished part of a series is followed by
// the next one.
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <variant>
#include <vector>

#include "LibraryIndex/Indexer/LibraryIndexer.h"

namespace quorvel {
namespace {

// The state a job's phase is shown as; nothing for phases the queue still works on, or that need no state.
std::optional<IndexingState> shownState(const UnderstandingJobPhase& phase) {
  if (const auto* waiting = std::get_if<UnderstandingJobPhase::Waiting>(&phase.state)) {
    return indexingState(waiting->reason);
  }
  if (const auto* failed = std::get_if<UnderstandingJobPhase::Failed>(&phase.state)) {
    if (failed->error.kind != UnderstandingError::Kind::cancelled) return IndexingState::failed;
  }
  return std::nullopt;
}

}  // namespace

Task<void> LibraryIndexer::listen(std::vector<UnderstandingJobSnapshot> jobs) {
  std::set<Uuid> reported;
  for (const UnderstandingJobSnapshot& snapshot : jobs) reported.insert(snapshot.job.id);

  std::vector<Uuid> toFollow;
  for (const UnderstandingJobSnapshot& snapshot : jobs) {
    const bool finishedPart = snapshot.job.kind == UnderstandingJobKind::seriesText &&
                              std::holds_alternative<UnderstandingJobPhase::Finished>(snapshot.phase.state);
    if (finishedPart && chained_.insert(snapshot.job.id).second) toFollow.push_back(snapshot.job.item);
  }
  std::erase_if(chained_, [&](const Uuid& id) { return !reported.contains(id); });
  for (const Uuid& item : toFollow) {
    Task<void> follow = followChange(ItemChange::added, item, std::nullopt, false);
    co_await inTurn(item, std::move(follow));
  }

  std::map<Reading, UnderstandingJobSnapshot> latest;
  for (const UnderstandingJobSnapshot& snapshot : jobs) {
    latest.insert_or_assign(Reading{snapshot.job.item, snapshot.job.kind}, snapshot);
  }
  for (const auto& [reading, snapshot] : latest) {
    const std::optional<IndexingState> state = shownState(snapshot.phase);
    if (!state) continue;
    if (const auto found = recorded_.find(reading); found != recorded_.end() && found->second == *state) continue;
    if (*state == IndexingState::failed) {
      if (metNoFile_.contains(snapshot.job.id)) continue;
      Task<bool> lookUp = store_->hasFile(snapshot.job.file);
      if (!co_await std::move(lookUp)) {
        metNoFile_.insert(snapshot.job.id);
        continue;
      }
    }
    recorded_.insert_or_assign(reading, *state);
    const Expected<bool, LibraryIndexError> written =
        co_await store_->setIndexing(*state, reading.kind, reading.item, false);
    // Forgotten again, so that the next snapshot that reports the job tries once more, unless another
    // operation recorded something else meanwhile.
    if (!written) {
      if (const auto found = recorded_.find(reading); found != recorded_.end() && found->second == *state) {
        recorded_.erase(found);
      }
    }
  }
  std::erase_if(recorded_, [&](const auto& entry) { return !latest.contains(entry.first); });
  std::erase_if(metNoFile_, [&](const Uuid& id) { return !reported.contains(id); });
}

Task<void> LibraryIndexer::speechAssetInstalledOnActor() {
  const Expected<std::vector<LibraryItem>, LibraryIndexError> items = co_await store_->itemsToRead(false);
  if (items) {
    for (const LibraryItem& item : *items) {
      if (item.indexing.transcript != IndexingState::assetNotInstalled) continue;
      if (co_await store_->setTranscriptPending(item.id))
        recorded_.erase(Reading{item.id, UnderstandingJobKind::transcript});
    }
  }
  co_await queue_->retryWaiting(TranscriptionUnavailable::assetNotInstalled);
}

}  // namespace quorvel
