/*
 * Opens a file first and judges it afterwards through its descriptor. The kind checked is
 * therefore that of the file handed back, even if the path is replaced meanwhile. Each early
 * return lets the descriptor's owner go out of scope.
 */
#include "QuorvelCore/Files/UntrustedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quorvel::UntrustedFile {

Expected<FileDescriptor, PosixError> open(const std::filesystem::path& path) {
  if (!path.is_absolute()) return unexpected(PosixError{EINVAL});
  // Without O_NONBLOCK opening a FIFO would wait for a writer.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (!file.isOpen()) return unexpected(PosixError{errno});
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return unexpected(PosixError{errno});
  if (S_ISDIR(status.st_mode)) return unexpected(PosixError{EISDIR});
  if (!S_ISREG(status.st_mode)) return unexpected(PosixError{ENODEV});
  // F_SETFL replaces the status flags as a whole, so the current ones are read first and only
  // O_NONBLOCK is dropped.
  const int flags = ::fcntl(file.get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return unexpected(PosixError{errno});
  return file;
}

}  // namespace quorvel::UntrustedFile
