#pragma once
// The system calls that put files in place, behind one small interface. Code that places files takes a
// `const FileSystemCalls&` (normally `FileSystemCalls::live()`), so that tests can make any single
// call fail with the errno of their choice (see FaultInjectingFileSystemCalls) and walk every fallback.
//
// Every call answers the errno of the failure. Calls that name a path never follow a link in the last
// component where the call itself allows that choice.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <filesystem>

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileDescriptor.h"

namespace quorvel {

enum class FileSystemCallKind {
  renameExclusive,
  rename,
  link,
  createExclusive,
  unlink,
  makeDirectory,
  syncFile,
  syncFolder,
  volumeStatistics,
  linkStatus,
  removeFolder,
  removeAll,
  openFolderBeneath,
};

class FileSystemCalls {
 public:
  virtual ~FileSystemCalls() = default;

  // The calls of the running system. Stateless, shared by every thread.
  static const FileSystemCalls& live();

  // renameat2(RENAME_NOREPLACE): never replaces `to` (EEXIST). File systems without the flag answer
  // EINVAL (or ENOTSUP), kernels without renameat2 ENOSYS; callers fall back on those.
  virtual Expected<void, int> renameExclusive(const std::filesystem::path& from,
                                              const std::filesystem::path& to) const = 0;
  // rename(2): replaces `to` when it exists.
  virtual Expected<void, int> rename(const std::filesystem::path& from, const std::filesystem::path& to) const = 0;
  // link(2): a second name for `existing`; fails with EEXIST rather than replace `newName`.
  virtual Expected<void, int> link(const std::filesystem::path& existing,
                                   const std::filesystem::path& newName) const = 0;
  // open(O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW): a new, empty file or EEXIST.
  virtual Expected<FileDescriptor, int> createExclusive(const std::filesystem::path& path, mode_t mode) const = 0;
  virtual Expected<void, int> unlink(const std::filesystem::path& path) const = 0;
  virtual Expected<void, int> makeDirectory(const std::filesystem::path& path, mode_t mode) const = 0;
  // fsync(2) of a file (not through a link) or of a folder, so that its data or its names survive a crash.
  virtual Expected<void, int> syncFile(const std::filesystem::path& path) const = 0;
  virtual Expected<void, int> syncFolder(const std::filesystem::path& path) const = 0;
  // statvfs(3) of the volume that holds `path`.
  virtual Expected<struct statvfs, int> volumeStatistics(const std::filesystem::path& path) const = 0;
  // lstat(2): the item itself, a link as a link.
  virtual Expected<struct stat, int> linkStatus(const std::filesystem::path& path) const = 0;
  // rmdir(2): only an empty folder goes.
  virtual Expected<void, int> removeFolder(const std::filesystem::path& path) const = 0;
  // The item and, for a folder, everything in it; links are removed, never followed. A missing item is
  // no failure.
  virtual Expected<void, int> removeAll(const std::filesystem::path& path) const = 0;
  // openat2(RESOLVE_NO_SYMLINKS): the folder `relative` names inside `base`, opened for reading, ELOOP
  // when any component of `relative` is a link (`base` itself may be one). Kernels before 5.6 answer
  // ENOSYS. `relative` may be empty: then `base` itself.
  virtual Expected<FileDescriptor, int> openFolderBeneath(const std::filesystem::path& base,
                                                          const std::filesystem::path& relative) const = 0;

  // mkdir -p through makeDirectory, so that a test can fail any level that is missing. An existing folder
  // (or a link to one) is no failure; anything else in the way is ENOTDIR.
  Expected<void, int> makeFolders(const std::filesystem::path& path, mode_t mode) const;
};

}  // namespace quorvel
