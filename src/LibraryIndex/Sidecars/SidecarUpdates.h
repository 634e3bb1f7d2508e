#pragma once
// How the store brings a sidecar in line with the file it describes: new records for found files,
// the series facts a manifest gives, and the content-changed test that decides whether the readings
// of an item still belong to its file.
#include <optional>

#include "LibraryIndex/Items/FoundFile.h"
#include "LibraryIndex/Items/SeriesManifestSummary.h"
#include "LibraryIndex/Sidecars/LibrarySidecar.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel::SidecarUpdates {

using Date = LibrarySidecar::Date;

// A file is the same file while its size is equal and its modification times are both absent, or
// both present and less than this many milliseconds apart. Every recorded time is a whole number of
// milliseconds, so the comparison is made in whole milliseconds, where 2 ms is exactly 2 ms.
inline constexpr long long modificationToleranceMilliseconds = 2;

// Times in seconds since 1970; a time that is not finite agrees with nothing.
bool modificationTimesAgree(std::optional<double> recorded, std::optional<double> found);
bool modificationTimesAgree(std::optional<Date> recorded, std::optional<Date> found);

// No readings and no reading states.
void dropReadings(LibrarySidecar& sidecar);

// The series facts, the length, the pixel size where the manifest gives it, and `recovered` when the
// manifest says so.
void applySeriesSummary(const SeriesManifestSummary& summary, LibrarySidecar& sidecar);

// Takes the found file's place, kind, size and modification date (and series facts) into a saved
// sidecar. When the recorded content no longer matches, the readings are dropped and true is
// answered; a sidecar that is not saved, or has no modification date, never counts as changed.
bool refresh(LibrarySidecar& sidecar, const FoundFile& found);

// A new saved record of the found file under the identifier; created at the file's creation date,
// else its modification date, else now.
LibrarySidecar sidecarFor(const FoundFile& found, const Uuid& id, Date now);

}  // namespace quorvel::SidecarUpdates
