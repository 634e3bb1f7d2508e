#include "QuorvelCore/Files/FileSystemCalls.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace quorvel {
namespace {

// The flag's value is part of the kernel's interface; older C libraries do not name it.
constexpr unsigned int renameNoReplace = 1U << 0;

Expected<void, int> result(int returned) {
  if (returned != 0) return unexpected(errno);
  return {};
}

Expected<FileDescriptor, int> openRetrying(const std::filesystem::path& path, int flags, mode_t mode = 0) {
  return FileDescriptor::openAt(AT_FDCWD, path.c_str(), flags, mode);
}

Expected<void, int> openAndSync(const std::filesystem::path& path, int flags) {
  auto opened = openRetrying(path, flags | O_RDONLY | O_CLOEXEC);
  if (!opened) return unexpected(opened.error());
  if (::fsync(opened->get()) != 0) return unexpected(errno);
  return opened->close();
}

class LiveFileSystemCalls final : public FileSystemCalls {
 public:
  Expected<void, int> renameExclusive(const std::filesystem::path& from,
                                      const std::filesystem::path& to) const override {
    // Through syscall() so that the C library's age never matters; an old kernel answers ENOSYS.
    return result(
        static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), renameNoReplace)));
  }

  Expected<void, int> rename(const std::filesystem::path& from, const std::filesystem::path& to) const override {
    return result(::rename(from.c_str(), to.c_str()));
  }

  Expected<void, int> link(const std::filesystem::path& existing, const std::filesystem::path& newName) const override {
    return result(::link(existing.c_str(), newName.c_str()));
  }

  Expected<FileDescriptor, int> createExclusive(const std::filesystem::path& path, mode_t mode) const override {
    return openRetrying(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  }

  Expected<void, int> unlink(const std::filesystem::path& path) const override {
    return result(::unlink(path.c_str()));
  }

  Expected<void, int> makeDirectory(const std::filesystem::path& path, mode_t mode) const override {
    return result(::mkdir(path.c_str(), mode));
  }

  Expected<void, int> syncFile(const std::filesystem::path& path) const override {
    // A descriptor opened after the data was written still reports a write-back error that nobody has
    // seen yet, so flushing by path is as good as flushing the writer's descriptor.
    return openAndSync(path, O_NOFOLLOW);
  }

  Expected<void, int> syncFolder(const std::filesystem::path& path) const override {
    return openAndSync(path, O_DIRECTORY);
  }

  Expected<struct statvfs, int> volumeStatistics(const std::filesystem::path& path) const override {
    struct statvfs statistics {};
    if (::statvfs(path.c_str(), &statistics) != 0) return unexpected(errno);
    return statistics;
  }

  Expected<struct stat, int> linkStatus(const std::filesystem::path& path) const override {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return unexpected(errno);
    return status;
  }

  Expected<void, int> removeFolder(const std::filesystem::path& path) const override {
    return result(::rmdir(path.c_str()));
  }

  Expected<void, int> removeAll(const std::filesystem::path& path) const override {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    if (error) return unexpected(error.value());
    return {};
  }

  Expected<FileDescriptor, int> openFolderBeneath(const std::filesystem::path& base,
                                                  const std::filesystem::path& relative) const override {
    auto opened = openRetrying(base, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!opened || relative.empty()) return opened;
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    for (;;) {
      // Through syscall() since the C library offers no wrapper.
      const auto descriptor = ::syscall(SYS_openat2, opened->get(), relative.c_str(), &how, sizeof how);
      if (descriptor >= 0) return FileDescriptor(static_cast<int>(descriptor));
      if (errno != EINTR && errno != EAGAIN) return unexpected(errno);
    }
  }
};

}  // namespace

Expected<void, int> FileSystemCalls::makeFolders(const std::filesystem::path& path, mode_t mode) const {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return {};
  auto made = makeDirectory(path, mode);
  if (!made && made.error() == ENOENT && path.parent_path() != path) {
    if (auto parent = makeFolders(path.parent_path(), mode); !parent) return parent;
    made = makeDirectory(path, mode);
  }
  if (made) return {};
  if (made.error() != EEXIST) return unexpected(made.error());
  // Made by someone else meanwhile, or something that is no folder stands in the way.
  if (std::filesystem::is_directory(path, ignored)) return {};
  return unexpected(ENOTDIR);
}

const FileSystemCalls& FileSystemCalls::live() {
  static const LiveFileSystemCalls calls;
  return calls;
}

}  // namespace quorvel
