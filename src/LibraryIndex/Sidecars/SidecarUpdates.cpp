/*
 * Compares a record with the file found for it and carries the file's facts over. Both refresh and
 * sidecarFor copy the place, kind, size and times, then let a series summary add to them. Only
 * refresh has earlier readings to judge, and it drops them when size or modification time
 * disagrees.
 */
#include "LibraryIndex/Sidecars/SidecarUpdates.h"

#include <cmath>
#include <cstdlib>

#include "LibraryIndex/Items/LibraryDates.h"

namespace quorvel::SidecarUpdates {

namespace {

std::optional<double> secondsOf(std::optional<Date> date) {
  if (!date) return std::nullopt;
  return LibraryDates::secondsSince1970(*date);
}

}  // namespace

bool modificationTimesAgree(std::optional<double> recorded, std::optional<double> found) {
  if (!recorded || !found) return !recorded && !found;
  // Must come before the rounding, as llround has no defined result for such values.
  if (!std::isfinite(*recorded) || !std::isfinite(*found)) return false;
  // Recorded 1.120 s and found 1.121 s give 1120 and 1121, 1 ms apart, and agree; 1.122 s is 2 ms
  // away and does not.
  return std::llabs(std::llround(*recorded * 1000) - std::llround(*found * 1000)) < modificationToleranceMilliseconds;
}

bool modificationTimesAgree(std::optional<Date> recorded, std::optional<Date> found) {
  return modificationTimesAgree(secondsOf(recorded), secondsOf(found));
}

void dropReadings(LibrarySidecar& sidecar) {
  sidecar.text.reset();
  sidecar.transcript.reset();
  sidecar.screenText.reset();
  sidecar.seriesText.reset();
  // The states go with the readings, so none is left describing a text that is gone.
  sidecar.indexing = ItemIndexing{};
}

void applySeriesSummary(const SeriesManifestSummary& summary, LibrarySidecar& sidecar) {
  sidecar.series = summary.facts();
  sidecar.durationSeconds = summary.durationSeconds();
  // A size or recovered mark the summary lacks leaves the recorded value standing.
  if (summary.pixelWidth) sidecar.pixelWidth = summary.pixelWidth;
  if (summary.pixelHeight) sidecar.pixelHeight = summary.pixelHeight;
  if (summary.recovered == true) sidecar.recovered = true;
}

bool refresh(LibrarySidecar& sidecar, const FoundFile& found) {
  // Both tests must be made before the assignments below overwrite the recorded size and date.
  const bool comparable = sidecar.state == LibrarySidecar::FileState::saved && sidecar.fileModifiedAt.has_value();
  const bool sameContent =
      sidecar.sizeBytes == found.size && modificationTimesAgree(sidecar.fileModifiedAt, found.modifiedAt);

  sidecar.file = found.path;
  sidecar.kind = found.kind;
  sidecar.sizeBytes = found.size;
  sidecar.fileModifiedAt = found.modifiedAt;
  if (found.series) applySeriesSummary(*found.series, sidecar);

  const bool changed = comparable && !sameContent;
  if (changed) dropReadings(sidecar);
  return changed;
}

LibrarySidecar sidecarFor(const FoundFile& found, const Uuid& id, Date now) {
  const Date createdAt = found.createdAt.value_or(found.modifiedAt.value_or(now));
  LibrarySidecar sidecar(id, found.kind, LibrarySidecar::FileState::saved, found.path, createdAt, now, found.size,
                         found.modifiedAt);
  if (found.series) applySeriesSummary(*found.series, sidecar);
  return sidecar;
}

}  // namespace quorvel::SidecarUpdates
