#pragma once
// The live writer of flattened pictures. A file is written beside its destination under a hidden name
// and renamed over it, so a reader never sees half a picture. Drag-out files live in a folder of this
// user's own (not in the shared /tmp, where another user could make the folder first and read or swap
// what is handed out), one holding folder per file so that every file keeps the picture's own name.
// Nothing is removed through a symbolic link. Stateless; any thread may call it.
#include <filesystem>
#include <string>
#include <string_view>

#include "Markup/HandOut/MarkupFileWriting.h"
#include "QuorvelCore/Files/FileSystemCalls.h"

namespace quorvel {

class MarkupExportFiles final : public MarkupFileWriting {
 public:
  explicit MarkupExportFiles(std::filesystem::path dragFolder, const FileSystemCalls& calls = FileSystemCalls::live());

  // "markup-drag" in this user's temporary folder (which already names the product); made, private,
  // by the first drag-out file.
  static std::filesystem::path standardDragFolder();
  const std::filesystem::path& dragFolder() const { return dragFolder_; }

  // Makes the missing parents. The drag folder and a file's holding folder are made private, and a
  // link or another user's folder in their place is refused (ELOOP, EPERM as `failed`).
  Expected<void, MarkupStoreError> write(const std::string& bytes, const std::filesystem::path& file) override;
  // <drag folder>/<new UUID>/<name>; nothing is made yet.
  std::filesystem::path dragFile(std::string_view name) override;
  // Removes the file's holding folder when that lies directly in the drag folder; errors are ignored.
  void removeDragFile(const std::filesystem::path& file) override;
  // Removes the whole drag folder; errors (none there, say) are ignored. Called once at launch.
  void removeDragFiles();

 private:
  bool isDragFile(const std::filesystem::path& file) const;
  Expected<void, int> makeParent(const std::filesystem::path& file) const;

  std::filesystem::path dragFolder_;
  const FileSystemCalls& calls_;
};

}  // namespace quorvel
