/*
 * Adapts the capture bar's shot sink to the library's ingesting interface: each shot is mapped by
 * a static function, then passed to the shared ingest.
 */
#pragma once
// Hands every saved screenshot to the library.
#include <memory>

#include "CaptureBar/Shots/ShotSink.h"
#include "LibraryIndex/Store/LibraryIngesting.h"

namespace quorvel {

class LibraryShotSink final : public ShotSink {
 public:
  explicit LibraryShotSink(std::shared_ptr<LibraryIngesting> ingest) : ingest_(std::move(ingest)) {}

  Task<void> shotSaved(SavedShot shot) override;

  static SavedShotFile handInRecord(const SavedShot& shot);

 private:
  std::shared_ptr<LibraryIngesting> ingest_;
};

}  // namespace quorvel
