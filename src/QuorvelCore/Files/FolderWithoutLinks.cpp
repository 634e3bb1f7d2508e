#include "QuorvelCore/Files/FolderWithoutLinks.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

namespace quorvel::FolderWithoutLinks {
namespace {

Expected<FileDescriptor, int> walked(const std::filesystem::path& base, const std::filesystem::path& relative) {
  constexpr int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  auto current = FileDescriptor::openAt(AT_FDCWD, base.c_str(), flags);
  for (const auto& component : relative) {
    if (!current) break;
    if (component.empty() || component == ".") continue;
    // With O_DIRECTORY the kernel answers ENOTDIR for a link too; the link deserves its own answer.
    auto next = FileDescriptor::openAt(current->get(), component.c_str(), flags | O_NOFOLLOW);
    struct stat status {};
    if (!next && next.error() == ENOTDIR &&
        ::fstatat(current->get(), component.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode)) {
      next = unexpected(ELOOP);
    }
    current = std::move(next);
  }
  return current;
}

}  // namespace

Expected<FileDescriptor, int> open(const std::filesystem::path& base, const std::filesystem::path& relative,
                                   const FileSystemCalls& calls) {
  if (relative.is_absolute()) return unexpected(EINVAL);
  for (const auto& component : relative) {
    if (component == "..") return unexpected(EINVAL);
  }
  auto opened = calls.openFolderBeneath(base, relative);
  if (opened || opened.error() != ENOSYS) return opened;
  return walked(base, relative);
}

}  // namespace quorvel::FolderWithoutLinks
