#include "QuorvelCore/Files/BoundedFileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace quorvel::BoundedFileRead {
namespace {

// Never through a link, and never waiting on a pipe someone planted under the name.
Expected<FileDescriptor, int> openedRegular(int folder, const char* name) {
  auto file = FileDescriptor::openAt(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (!file) return file;
  struct stat status {};
  if (::fstat(file->get(), &status) != 0) return unexpected(errno);
  if (!S_ISREG(status.st_mode)) return unexpected(EINVAL);
  return file;
}

}  // namespace

Expected<FileDescriptor, int> openRegular(const std::filesystem::path& file) {
  return openedRegular(AT_FDCWD, file.c_str());
}

Expected<FileDescriptor, int> openRegularAt(int folder, const std::string& name) {
  return openedRegular(folder, name.c_str());
}

Expected<std::string, int> readRange(const FileDescriptor& file, std::size_t offset, std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t filled = 0;
  while (filled < count) {
    const ssize_t got = ::pread(file.get(), bytes.data() + filled, count - filled, static_cast<off_t>(offset + filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return unexpected(errno);
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

Expected<std::string, int> readFrom(const FileDescriptor& file, std::size_t offset, std::size_t maxBytes) {
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return unexpected(errno);
  if (status.st_size > 0 && static_cast<std::uint64_t>(status.st_size) > offset &&
      static_cast<std::uint64_t>(status.st_size) - offset > maxBytes) {
    return unexpected(EFBIG);
  }
  // In pieces, so that memory follows what the file really holds rather than the limit; one byte past
  // the limit tells a file that is too long from one that fills it exactly.
  constexpr std::size_t piece = 64 * 1024;
  std::string bytes;
  for (;;) {
    const std::size_t wanted = std::min(piece, maxBytes + 1 - bytes.size());
    auto more = readRange(file, offset + bytes.size(), wanted);
    if (!more) return more;
    bytes += *more;
    if (bytes.size() > maxBytes) return unexpected(EFBIG);
    // readRange comes back short only at the end of the file.
    if (more->size() < wanted) return bytes;
  }
}

Expected<std::string, int> wholeFile(const std::filesystem::path& file, std::size_t maxBytes) {
  auto opened = openRegular(file);
  if (!opened) return unexpected(opened.error());
  return readFrom(*opened, 0, maxBytes);
}

}  // namespace quorvel::BoundedFileRead
