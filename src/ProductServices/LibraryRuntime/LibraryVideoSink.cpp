/*
 * Turns a saved video into the library's own record and awaits its ingestion.
 */
#include "ProductServices/LibraryRuntime/LibraryVideoSink.h"

namespace quorvel {

SavedRecordingFile LibraryVideoSink::handInRecord(const SavedVideo& video) {
  // A video without a source gives no app name.
  return {video.recordingID,
          video.fileURL,
          video.recordedAt,
          video.duration,
          video.source ? video.source->appName : std::nullopt,
          video.wasRecovered};
}

Task<void> LibraryVideoSink::videoSaved(SavedVideo video) { co_await ingest_->recordingSaved(handInRecord(video)); }

}  // namespace quorvel
