#pragma once
// The one way to read a whole file, or a piece of one, that anyone able to write to our folders could
// have planted (sidecars, manifests, journals, pictures): never through a symbolic link, only regular
// files, and never more than a stated number of bytes into memory.
#include <cstddef>
#include <filesystem>
#include <string>

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileDescriptor.h"

namespace quorvel::BoundedFileRead {

// A regular file opened for reading, not through a link in its last component (ELOOP); EINVAL for
// anything that is not a regular file.
Expected<FileDescriptor, int> openRegular(const std::filesystem::path& file);
// The same for a name inside an open folder.
Expected<FileDescriptor, int> openRegularAt(int folder, const std::string& name);

// From `offset` to the end of the file, at most `maxBytes`; EFBIG when there is more, told before any
// reading when the file's size already says so.
Expected<std::string, int> readFrom(const FileDescriptor& file, std::size_t offset, std::size_t maxBytes);
// Up to `count` bytes from `offset`; fewer only at the end of the file.
Expected<std::string, int> readRange(const FileDescriptor& file, std::size_t offset, std::size_t count);

// The whole of a regular file, at most `maxBytes`.
Expected<std::string, int> wholeFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace quorvel::BoundedFileRead
