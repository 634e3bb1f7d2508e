#pragma once
// An open file descriptor owned by one object: closed when the owner goes away, so that no error path
// leaks it. Move-only.
#include <string_view>

#include "QuorvelCore/Expected.h"

namespace quorvel {

class FileDescriptor {
 public:
  // openat(2), tried again when a signal interrupts it: the descriptor, or the errno of the failure.
  static Expected<FileDescriptor, int> openAt(int folder, const char* path, int flags, unsigned mode = 0);

  FileDescriptor() = default;
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int get() const { return descriptor_; }
  bool isOpen() const { return descriptor_ >= 0; }
  // Writes all of `data`, going on after short writes and interruptions.
  Expected<void, int> writeAll(std::string_view data) const;
  // Gives the descriptor up without closing it.
  int release();
  // Closes now and reports what close(2) said: on some file systems it is the first to see a write fail.
  Expected<void, int> close();

 private:
  int descriptor_ = -1;
};

}  // namespace quorvel
