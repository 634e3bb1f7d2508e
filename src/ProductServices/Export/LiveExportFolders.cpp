/*
 * Asks for the folder anew on each call and keeps no copy of either path.
 */
#include "ProductServices/Export/LiveExportFolders.h"

#include "ProductServices/Files/UserFolders.h"

namespace quorvel {

std::filesystem::path LiveExportFolders::folder(const ExportKind& kind) const {
  return kind.gif() ? shotsFolder_->shotsFolder() : UserFolders::movies();
}

}  // namespace quorvel
