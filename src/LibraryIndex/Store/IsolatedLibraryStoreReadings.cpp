// Readings (recognised text, transcripts, screen and series text) and their states.
#include <type_traits>
#include <variant>

#include "LibraryIndex/Store/IsolatedLibraryStore.h"
#include "LibraryIndex/Sidecars/SidecarUpdates.h"

namespace quorvel {
namespace {

// Puts the reading into its field of the sidecar, stamped `readAt`.
void keepReading(const UnderstandingResult& result, LibrarySidecar& sidecar, LibrarySidecar::Date readAt) {
  // The last branch takes every alternative not named before it. A new payload type needs its own
  // branch, unless it too has a part and lines.
  std::visit(
      [&](const auto& reading) {
        using Reading = std::decay_t<decltype(reading)>;
        if constexpr (std::is_same_v<Reading, RecognisedText>) {
          sidecar.text = LibrarySidecar::TextPart(reading, readAt);
        } else if constexpr (std::is_same_v<Reading, Transcript>) {
          sidecar.transcript = LibrarySidecar::TranscriptPart(reading, readAt);
        } else if constexpr (std::is_same_v<Reading, OnScreenText>) {
          sidecar.screenText = LibrarySidecar::ScreenTextPart(reading, readAt);
        } else {
          // Series text grows part by part, so an existing field is kept and only the given part
          // is set. The other readings replace their whole field.
          if (!sidecar.seriesText) sidecar.seriesText = LibrarySidecar::SeriesTextPart(readAt, {});
          sidecar.seriesText->setPart(reading.part, reading.lines, readAt);
        }
      },
      result.payload);
}

}  // namespace

// The sidecar decides here, not the state in the index. An item without a sidecar has no result.
bool IsolatedLibraryStore::hasResult(UnderstandingJobKind kind, const Uuid& item) const {
  const auto stored = readSidecar(item);
  return stored && stored->sidecar.hasResult(kind);
}

bool IsolatedLibraryStore::hasResult(UnderstandingJobKind kind, const Uuid& item,
                                     std::optional<std::int64_t> part) const {
  const auto stored = readSidecar(item);
  return stored && stored->sidecar.hasResult(kind, part);
}

std::optional<std::int64_t> IsolatedLibraryStore::nextSeriesPart(const Uuid& item) const {
  const auto stored = readSidecar(item);
  if (!stored) return std::nullopt;
  return stored->sidecar.nextSeriesPart();
}

// Keeps the reading in the sidecar, then writes sidecar and row together, and broadcasts only once
// both are in. A job whose item has no sidecar any more is refused as unreadable.
Expected<void, UnderstandingError> IsolatedLibraryStore::store(const UnderstandingResult& result,
                                                               const UnderstandingJob& job) {
  if (!database_) return unexpected(UnderstandingError::unreadable());
  auto stored = readSidecar(job.item);
  if (!stored) return unexpected(UnderstandingError::unreadable());
  LibrarySidecar& sidecar = stored->sidecar;
  keepReading(result, sidecar, now());
  const UnderstandingJobKind kind = result.kind();
  // Asked after the reading was put in, since one part of a series need not complete the result.
  // While hasResult says no, the state is pending and itemsToRead still returns the item.
  sidecar.indexing[kind] = sidecar.hasResult(kind) ? IndexingState::done : IndexingState::pending;
  if (!writeSidecarAndRow(sidecar, stored->folder)) return unexpected(UnderstandingError::failed(storeFailureCode));
  broadcast(LibraryChanges{.updated = {job.item}});
  return {};
}

Expected<void, LibraryIndexError> IsolatedLibraryStore::forgetReadings(const Uuid& item) {
  if (!database_) return unexpected(LibraryIndexError::notOpen());
  auto stored = readSidecar(item);
  if (!stored) return {};
  // A copy is changed so that it can be compared with the original. If there was nothing to drop,
  // nothing is written and no one is notified.
  LibrarySidecar forgotten = stored->sidecar;
  SidecarUpdates::dropReadings(forgotten);
  if (forgotten == stored->sidecar) return {};
  if (auto written = writeSidecarAndRow(forgotten, stored->folder); !written) return written;
  broadcast(LibraryChanges{.updated = {item}});
  return {};
}

// Returns true only if the state was changed and written. False means there was nothing to do or
// the change is not allowed, which is no error.
Expected<bool, LibraryIndexError> IsolatedLibraryStore::setIndexing(IndexingState state, UnderstandingJobKind kind,
                                                                    const Uuid& item, bool force) {
  if (!database_) return unexpected(LibraryIndexError::notOpen());
  auto stored = readSidecar(item);
  if (!stored) return false;
  LibrarySidecar& sidecar = stored->sidecar;
  const std::optional<IndexingState> current = sidecar.indexing[kind];
  if (current == state) return false;
  // A reading that exists can only be marked done, and `force` does not alter that. To read such
  // an item again, forgetReadings has to drop the reading first.
  if (sidecar.hasResult(kind) && state != IndexingState::done) return false;
  // Without `force`, only an unset state or off can become pending. A failed reading is thus not
  // queued again by an ordinary request: failed to pending needs `force`.
  if (state == IndexingState::pending && !force && current && *current != IndexingState::off) return false;
  sidecar.indexing[kind] = state;
  if (auto written = writeSidecarAndRow(sidecar, stored->folder); !written) return unexpected(written.error());
  broadcast(LibraryChanges{.updated = {item}});
  return true;
}

}  // namespace quorvel
