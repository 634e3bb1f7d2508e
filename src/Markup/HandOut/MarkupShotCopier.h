#pragma once
// The shot preview's Copy: a screenshot with markup goes to the clipboard as the flattened picture,
// one without as its own file through the plain copier. Called on the main executor, where the
// clipboard lives; whether there is markup is asked on the flattener's executor.
#include <memory>

#include "CaptureBar/Shots/ShotFileCopying.h"
#include "Markup/HandOut/MarkupExporter.h"
#include "Markup/HandOut/MarkupPasteboardWriting.h"

namespace quorvel {

class MarkupShotCopier final : public ShotFileCopying {
 public:
  MarkupShotCopier(MarkupExporter exporter, std::shared_ptr<MarkupPasteboardWriting> pasteboard,
                   std::shared_ptr<ShotFileCopying> plain)
      : exporter_(std::move(exporter)), pasteboard_(std::move(pasteboard)), plain_(std::move(plain)) {}

  Task<bool> copyShotFile(std::filesystem::path file) override;

 private:
  MarkupExporter exporter_;
  std::shared_ptr<MarkupPasteboardWriting> pasteboard_;
  std::shared_ptr<ShotFileCopying> plain_;
};

}  // namespace quorvel
