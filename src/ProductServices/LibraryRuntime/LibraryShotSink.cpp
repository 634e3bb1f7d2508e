/*
 * Copies a saved shot's facts into the library's record and waits until the ingest has taken it.
 */
#include "ProductServices/LibraryRuntime/LibraryShotSink.h"

namespace quorvel {

SavedShotFile LibraryShotSink::handInRecord(const SavedShot& shot) {
  return {shot.fileURL, shot.capturedAt, shot.pixelWidth, shot.pixelHeight, shot.sourceAppName};
}

Task<void> LibraryShotSink::shotSaved(SavedShot shot) { co_await ingest_->shotSaved(handInRecord(shot)); }

}  // namespace quorvel
