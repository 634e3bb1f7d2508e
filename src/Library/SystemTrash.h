#pragma once
// The desktop's Trash (the freedesktop.org Trash), written by our own code so that the errno of a
// failure reaches the caller. An item on the volume of the user's home Trash goes there; an item on
// another volume goes to ".Trash-<uid>" at the top of its own volume, so that it is never copied.
// Each trashed item gets an "info/<name>.trashinfo" file (its original path and deletion date) that
// file managers use to put it back.
#include "Library/FileTrashing.h"
#include "Library/TrashLocation.h"
#include "QuorvelCore/Files/FileSystemCalls.h"

namespace quorvel {

class SystemTrash final : public FileTrashing {
 public:
  explicit SystemTrash(std::filesystem::path homeTrash = TrashLocation::homeTrash(),
                       const FileSystemCalls& calls = FileSystemCalls::live());

  // Answers the item's path inside the Trash's "files" folder.
  Expected<std::optional<std::filesystem::path>, TrashError> trash(const std::filesystem::path& item) const override;

 private:
  std::filesystem::path homeTrash_;
  const FileSystemCalls& calls_;
};

}  // namespace quorvel
