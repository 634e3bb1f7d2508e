#pragma once
// Hands every movie the recorder saves to the library as a saved recording.
#include <memory>
#include <utility>

#include "LibraryIndex/Store/LibraryIngesting.h"
#include "VideoRecorderModel/VideoRecordingEngineProtocol.h"

namespace quorvel {

class LibraryVideoSink final : public VideoLibrarySink {
 public:
  explicit LibraryVideoSink(std::shared_ptr<LibraryIngesting> ingest) : ingest_(std::move(ingest)) {}

  Task<void> videoSaved(SavedVideo video) override;

  static SavedRecordingFile handInRecord(const SavedVideo& video);

 private:
  std::shared_ptr<LibraryIngesting> ingest_;
};

}  // namespace quorvel
