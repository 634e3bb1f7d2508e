/*
 * Builds both notices as lambdas holding references to the caller's shared pointers, not copies,
 * so a controller made after this call is still reached and the notices keep none alive. An empty
 * slot is skipped.
 */
#include "AppShell/Services/LibraryFileNotices.h"

#include "ProductUI/Widgets/Export/ExportController.h"
#include "ProductUI/Widgets/Markup/MarkupEditorController.h"

namespace quorvel {

LibraryFileNotices LibraryFileNotices::over(const std::shared_ptr<MarkupEditorController>& editor,
                                            const std::shared_ptr<ExportController>& exports) {
  return {
      [&editor](const std::filesystem::path& file) {
        if (editor) editor->fileWillLeave(file);
      },
      [&editor, &exports](const std::filesystem::path& file) {
        if (editor) editor->fileLeft(file);
        if (exports) exports->fileLeft(file);
      },
  };
}

}  // namespace quorvel
