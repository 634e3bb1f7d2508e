/*
 * Writes finished pictures and looks after the drag-out copies. One path test, isDragFile, decides
 * both whether a file's folders are made private and whether its holding folder may be removed, so
 * writing and removing agree on which files belong to the drag folder.
 */
#include "Markup/HandOut/MarkupExportFiles.h"

#include <sys/stat.h>

#include <utility>

#include "QuorvelCore/Files/PrivateFolder.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

MarkupExportFiles::MarkupExportFiles(std::filesystem::path dragFolder, const FileSystemCalls& calls)
    : dragFolder_(std::move(dragFolder)), calls_(calls) {}

std::filesystem::path MarkupExportFiles::standardDragFolder() { return userTemporaryFolder() / "markup-drag"; }

// Compares path text only, without touching the disk: the file must lie exactly two levels below
// the drag folder, as dragFile builds it. With /t/d as that folder, /t/d/u/a.png passes, while
// /t/d/a.png and /t/d/u/../a.png do not.
bool MarkupExportFiles::isDragFile(const std::filesystem::path& file) const {
  const std::filesystem::path normal = file.lexically_normal();
  const std::filesystem::path holder = normal.parent_path();
  const std::filesystem::path holderName = holder.filename();
  return !normal.filename().empty() && !holderName.empty() && holderName != "." && holderName != ".." &&
         holder.parent_path() == dragFolder_.lexically_normal();
}

Expected<void, int> MarkupExportFiles::makeParent(const std::filesystem::path& file) const {
  const std::filesystem::path parent = file.parent_path();
  if (!isDragFile(file)) return calls_.makeFolders(parent, 0777);
  // The drag folder is checked before anything is made inside it.
  if (auto folder = preparePrivateFolder(dragFolder_); !folder) return folder;
  return preparePrivateFolder(parent);
}

Expected<void, MarkupStoreError> MarkupExportFiles::write(const std::string& bytes, const std::filesystem::path& file) {
  const auto failed = [](int code) { return unexpected(MarkupStoreError::fromErrno(code)); };
  if (auto made = makeParent(file); !made) return failed(made.error());
  // The random part of the name keeps two writes to one destination from sharing a working file.
  const std::filesystem::path working =
      file.parent_path() / ("." + file.filename().string() + "-" + Uuid::random().text());
  auto created = calls_.createExclusive(working, 0666);
  // Returns before the unlink below: after a failed exclusive creation, a file of that name is not
  // this call's to remove.
  if (!created) return failed(created.error());
  auto written = created->writeAll(bytes);
  // The close is checked before the rename because a write error may surface only there, and the
  // destination must not be replaced by an incomplete file.
  if (written) written = created->close();
  if (written) written = calls_.rename(working, file);
  if (!written) {
    (void)calls_.unlink(working);
    return failed(written.error());
  }
  return {};
}

std::filesystem::path MarkupExportFiles::dragFile(std::string_view name) {
  return dragFolder_ / Uuid::random().text() / std::string(name);
}

void MarkupExportFiles::removeDragFile(const std::filesystem::path& file) {
  // A drag-out may hand back the original picture itself; without this test its whole folder would
  // be removed.
  if (!isDragFile(file)) return;
  // A link put in the drag folder's place would lead the removal elsewhere.
  const auto folder = calls_.linkStatus(dragFolder_);
  if (!folder || !S_ISDIR(folder->st_mode)) return;
  (void)calls_.removeAll(file.lexically_normal().parent_path());
}

void MarkupExportFiles::removeDragFiles() { (void)calls_.removeAll(dragFolder_); }

}  // namespace quorvel
