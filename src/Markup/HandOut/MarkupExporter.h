#pragma once
// Hands a marked-up picture out: to the clipboard, as a copy at a place the person chose, as a file
// for a drag or a share, and answers whether a picture has markup. Each operation takes a picture by
// its file (its stored document is drawn) or a document still open in the editor with its opened
// picture. Drawing and encoding run on the flattener's executor, writing on the shared pool; the
// caller resumes on its own executor. A copy of the exporter shares its services, and every task
// keeps them alive until it ends.
#include <filesystem>
#include <memory>

#include "Markup/Document/MarkupDocument.h"
#include "Markup/Flattening/MarkupFlattener.h"
#include "Markup/HandOut/MarkupFileWriting.h"
#include "Markup/HandOut/MarkupPasteboardWriting.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class MarkupExporter {
 public:
  MarkupExporter(std::shared_ptr<MarkupFlattener> flattener, std::shared_ptr<MarkupFileWriting> files);

  const std::shared_ptr<MarkupFlattener>& flattener() const { return flattener_; }
  const std::shared_ptr<MarkupFileWriting>& files() const { return files_; }

  // PNG under "public.png"; the original file's bytes for an unchanged PNG. False for any failure.
  // Awaited on the main executor, where the clipboard lives.
  Task<bool> copy(std::filesystem::path picture, std::shared_ptr<MarkupPasteboardWriting> pasteboard);
  Task<bool> copy(MarkupDocument document, MarkupOriginal original,
                  std::shared_ptr<MarkupPasteboardWriting> pasteboard);

  // The picture's own file when nothing is drawn on it; otherwise a new drag-out file of the same name,
  // in the picture's own format, which the caller gives back to `files()->removeDragFile`.
  Task<Expected<std::filesystem::path, MarkupExportError>> fileForDragOut(std::filesystem::path picture);
  Task<Expected<std::filesystem::path, MarkupExportError>> fileForDragOut(MarkupDocument document,
                                                                          MarkupOriginal original);

  // Writes the picture at `destination` in the format its extension names. A destination that is the
  // picture itself (through ".", ".." or a link) is refused as not permitted before anything is drawn.
  Task<Expected<void, MarkupExportError>> exportPicture(std::filesystem::path picture,
                                                        std::filesystem::path destination);
  Task<Expected<void, MarkupExportError>> exportPicture(MarkupDocument document, MarkupOriginal original,
                                                        std::filesystem::path destination);

  Task<bool> hasMarkup(std::filesystem::path picture);
  Task<Expected<MarkupFlattened, MarkupExportError>> flattened(std::filesystem::path picture);

  // Both name one file once made absolute, with ".", ".." and links resolved.
  static bool isSameFile(const std::filesystem::path& first, const std::filesystem::path& second);

 private:
  std::shared_ptr<MarkupFlattener> flattener_;
  std::shared_ptr<MarkupFileWriting> files_;
};

}  // namespace quorvel
