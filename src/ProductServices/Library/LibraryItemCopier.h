#pragma once
// Copies library items to the clipboard: one screenshot as its picture, through the screenshot copier;
// anything else as files, leaving out those no longer on disk. With a hand-out the files are the ones
// it gives (copies with their markup drawn in), which are discarded again when the clipboard refuses
// them. Called on the main executor.
#include <functional>
#include <memory>

#include "CaptureBar/Shots/ShotFileCopying.h"
#include "ProductUI/Models/Library/LibraryItemCopying.h"
#include "ProductUI/Models/Library/LibraryItemHandingOut.h"
#include "QuorvelCore/Desktop/PasteboardWriting.h"

namespace quorvel {

class LibraryItemCopier final : public LibraryItemCopying {
 public:
  using FileExists = std::function<bool(const std::filesystem::path& file)>;

  // By default a file exists when anything is at its path.
  LibraryItemCopier(std::shared_ptr<ShotFileCopying> shots, std::shared_ptr<LibraryItemHandingOut> handOut,
                    std::shared_ptr<PasteboardWriting> pasteboard, FileExists fileExists = {});

  Task<bool> copy(std::vector<LibraryItem> items) override;

 private:
  std::shared_ptr<ShotFileCopying> shots_;
  std::shared_ptr<LibraryItemHandingOut> handOut_;
  std::shared_ptr<PasteboardWriting> pasteboard_;
  FileExists fileExists_;
};

}  // namespace quorvel
