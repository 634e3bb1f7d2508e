#include "QuorvelCore/UntrustedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
  const int flags = ::fcntl(file.get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return unexpected(PosixError{errno});
  return file;
}

Expected<std::vector<std::uint8_t>, PosixError> readAll(const FileDescriptor& file, std::size_t largestBytes) {
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return unexpected(PosixError{errno});
  if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > largestBytes) {
    return unexpected(PosixError{EFBIG});
  }
  // The file may change while it is read: what counts is what read(2) gives. One byte more than the
  // size is asked for, so that the end shows without another round.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (filled > largestBytes) return unexpected(PosixError{EFBIG});
      bytes.resize(std::min(largestBytes + 1, bytes.size() + 65536));
    }
    const ssize_t got = ::pread(file.get(), bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return unexpected(PosixError{errno});
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace quorvel::UntrustedFile
