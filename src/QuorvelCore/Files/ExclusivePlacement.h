#pragma once
// Gives a file or a folder a new name in the same folder tree without ever replacing what holds that
// name, even when several placements race for it. The one rule for every placement in the system:
// renameat2(RENAME_NOREPLACE) first; where the file system lacks the flag, a hard link or a reservation
// (an exclusive create of the name, then a plain rename over the empty item). A reservation is recorded
// (see PlacementReservation) so that a crash before the rename leaves nothing the launch sweep cannot
// clear. Synchronous; any number of placements may run at once.
#include <filesystem>

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileSystemCalls.h"

namespace quorvel::ExclusivePlacement {

enum class Method {
  // renameat2(from, to, RENAME_NOREPLACE); unsupported on EINVAL, ENOTSUP, ENOSYS.
  exclusiveRename,
  // link(from, to), then unlink(from); files only; unsupported on EPERM, EMLINK, ENOTSUP, ENOSYS.
  link,
  // Reserves `to` (an empty file with O_EXCL, or an empty folder for a folder), then rename(from, to)
  // over it; never unsupported.
  exclusiveCreate,
};

enum class Outcome {
  placed,
  // `to` is held by something else (EEXIST, or ENOTEMPTY for a folder).
  nameTaken,
  unsupported,
};

// One try with one method. Any other failure answers its errno (EXDEV when the names lie on two volumes)
// and leaves `from` where it was.
Expected<Outcome, int> attempt(Method method, const std::filesystem::path& from, const std::filesystem::path& to,
                               const FileSystemCalls& calls);

// The exclusive rename, else the reservation: placed or nameTaken, or the errno of the failure.
Expected<Outcome, int> place(const std::filesystem::path& from, const std::filesystem::path& to,
                             const FileSystemCalls& calls);

}  // namespace quorvel::ExclusivePlacement
