#include "QuorvelCore/Files/FileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quorvel {

Expected<FileDescriptor, int> FileDescriptor::openAt(int folder, const char* path, int flags, unsigned mode) {
  for (;;) {
    const int descriptor = ::openat(folder, path, flags, static_cast<mode_t>(mode));
    if (descriptor >= 0) return FileDescriptor(descriptor);
    if (errno != EINTR) return unexpected(errno);
  }
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    close();
    descriptor_ = other.release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() { close(); }

int FileDescriptor::release() {
  const int descriptor = descriptor_;
  descriptor_ = -1;
  return descriptor;
}

Expected<void, int> FileDescriptor::writeAll(std::string_view data) const {
  while (!data.empty()) {
    const ssize_t written = ::write(descriptor_, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return unexpected(errno);
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

Expected<void, int> FileDescriptor::close() {
  if (descriptor_ < 0) return {};
  // Never retried on EINTR: Linux has released the descriptor already.
  if (::close(release()) != 0) return unexpected(errno);
  return {};
}

}  // namespace quorvel
