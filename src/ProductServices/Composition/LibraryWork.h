#pragma once
// The work the library window hands to other features: opening a screenshot in the markup editor and a
// recording in the export window, the markup hand-off for thumbnails, drags and copies, the clipboard, the markup
// editor's stored changes, and the notices before and after a library file leaves.
#include <filesystem>
#include <functional>
#include <memory>

#include "CaptureBar/Shots/ShotFileCopying.h"
#include "Markup/HandOut/MarkupShotHandOff.h"
#include "Markup/Store/MarkupStoreChange.h"
#include "ProductUI/Models/Library/LibraryItemAnnotating.h"
#include "ProductUI/Models/Library/LibraryItemExporting.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Desktop/PasteboardWriting.h"

namespace quorvel {

struct LibraryWork {
  using FileNotice = std::function<void(const std::filesystem::path& file)>;

  // None hides Annotate.
  std::shared_ptr<LibraryItemAnnotating> annotator;
  // None hides Export.
  std::shared_ptr<LibraryItemExporting> exporter;
  std::shared_ptr<MarkupShotHandOff> handOff;
  // Copies one screenshot.
  std::shared_ptr<ShotFileCopying> shotCopier;
  std::shared_ptr<PasteboardWriting> pasteboard;
  std::shared_ptr<AsyncStream<MarkupStoreChange>> changes;
  // Before the library moves a file away, and after it did.
  FileNotice fileWillLeave;
  FileNotice fileLeft;
};

}  // namespace quorvel
