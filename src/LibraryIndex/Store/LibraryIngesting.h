#pragma once
// How capture features hand every finished capture to the library. A conformer may file a capture
// before it returns or queue it for later, and it logs its own failures: none reaches the caller.
#include <filesystem>

#include "LibraryIndex/Items/HandInRecords.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class LibraryIngesting {
 public:
  virtual ~LibraryIngesting() = default;

  virtual Task<void> shotSaved(SavedShotFile shot) = 0;
  virtual Task<void> recordingStarted(StartedRecording recording) = 0;
  virtual Task<void> recordingSaved(SavedRecordingFile recording) = 0;
  // Any other file placed in a library folder.
  virtual Task<void> fileSaved(std::filesystem::path fileURL) = 0;
  // Unless a conformer knows better, a series is filed as the folder it is, through fileSaved.
  virtual Task<void> seriesSaved(SavedSeriesFolder series);
};

}  // namespace quorvel
