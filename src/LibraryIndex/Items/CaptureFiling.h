#pragma once
// What the library files for a capture handed in: the file (or series folder), the item identifier the
// capture already carries, and what the capture feature knows of it. A fact the feature does not know,
// or a flag that is off, stays absent, so the store keeps what it reads from the file itself.
#include <filesystem>
#include <optional>

#include "LibraryIndex/Items/HandInRecords.h"
#include "LibraryIndex/Items/ItemFacts.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

struct CaptureFiling {
  std::filesystem::path file;
  // None: the store chooses.
  std::optional<Uuid> id = std::nullopt;
  ItemFacts facts;

  // No identifier; the capture time, pixel size and application.
  static CaptureFiling of(const SavedShotFile& shot);
  // The announced identifier if any; the start, length and application; recovered only when it was.
  static CaptureFiling of(const SavedRecordingFile& recording);
  // The series identifier; the start, length, pixel size and the series facts unchanged, with no
  // application; recovered only when the facts say so.
  static CaptureFiling of(const SavedSeriesFolder& series);

  bool operator==(const CaptureFiling&) const = default;
};

}  // namespace quorvel
