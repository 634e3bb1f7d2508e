#pragma once
// What the library's notices around one of its files moving away or going do to the windows that
// exist when the notice comes: before, the markup editor stores the markup of that file; after, the
// markup editor and then the export window close when they show it. A notice never makes a window.
#include <memory>

#include "ProductServices/Composition/LibraryWork.h"

namespace quorvel {

class ExportController;
class MarkupEditorController;

struct LibraryFileNotices {
  LibraryWork::FileNotice willLeave;
  LibraryWork::FileNotice left;

  // The slots are read at each notice and must outlive the notices.
  static LibraryFileNotices over(const std::shared_ptr<MarkupEditorController>& editor,
                                 const std::shared_ptr<ExportController>& exports);
};

}  // namespace quorvel
