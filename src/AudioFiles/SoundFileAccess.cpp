/*
 * Opens and creates sound files and moves bytes at explicit offsets. Reads and writes do not use
 * or move the descriptor's file position, so their order does not matter to the system. The
 * low-level calls return a plain errno, which callers turn into an AudioFileError; openForReading
 * does that itself.
 */
#include "AudioFiles/SoundFileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "QuorvelCore/Files/BoundedFileRead.h"

namespace quorvel::SoundFileAccess {

Expected<FileDescriptor, AudioFileError> openForReading(const std::filesystem::path& file) {
  struct stat status {};
  // lstat looks at the link itself, so a dangling link is not reported as missing. Any other lstat
  // failure falls through, and the open below supplies the reason.
  if (::lstat(file.c_str(), &status) != 0 && errno == ENOENT) {
    return unexpected(AudioFileError::fileNotFound(file));
  }
  auto opened = BoundedFileRead::openRegular(file);
  if (!opened) return unexpected(AudioFileError::cannotOpenFile(file, systemErrorReason(opened.error())));
  return std::move(*opened);
}

Expected<FileDescriptor, int> create(const std::filesystem::path& file, unsigned mode) {
  // Unlinking first removes a file or link of someone else's making; O_EXCL then refuses whatever
  // reappears there in between instead of writing through it.
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) return unexpected(errno);
  return FileDescriptor::openAt(AT_FDCWD, file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

Expected<std::size_t, int> readAt(int file, std::span<std::uint8_t> bytes, std::int64_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got =
        ::pread(file, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    // End of file is no error: asking for 100 bytes at offset 60 of a 100-byte file returns 40, so
    // callers must compare the count with what they wanted.
    if (got == 0) break;
    if (got < 0) {
      // A signal arrived before anything was transferred; the same range is tried again.
      if (errno == EINTR) continue;
      return unexpected(errno);
    }
    done += static_cast<std::size_t>(got);
  }
  return done;
}

Expected<void, int> writeAt(int file, std::span<const std::uint8_t> bytes, std::int64_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put =
        ::pwrite(file, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    // Bytes are still left here, so a write of 0 would repeat forever if it were not turned into
    // an error.
    if (put == 0) return unexpected(ENOSPC);
    if (put < 0) {
      if (errno == EINTR) continue;
      return unexpected(errno);
    }
    done += static_cast<std::size_t>(put);
  }
  return {};
}

Expected<std::int64_t, int> length(int file) {
  struct stat status {};
  if (::fstat(file, &status) != 0) return unexpected(errno);
  return static_cast<std::int64_t>(status.st_size);
}

}  // namespace quorvel::SoundFileAccess
