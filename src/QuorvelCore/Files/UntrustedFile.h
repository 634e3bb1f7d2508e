#pragma once
// Opens pictures and movies that come from library folders, which anyone may have put there: only an
// absolute path is taken (nothing is resolved against the working folder), a symbolic link in its last
// component is not followed, and only a regular file is opened, so that a FIFO or a device can
// neither block nor feed a decoder endlessly. BoundedFileRead reads what it opens.
#include <filesystem>

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileDescriptor.h"
#include "QuorvelCore/PosixHelpers.h"

namespace quorvel::UntrustedFile {

// A regular file opened for reading. Fails with EINVAL for a relative path, ELOOP for a link, EISDIR
// for a folder, ENODEV for any other kind of file, and with what open(2) says otherwise.
Expected<FileDescriptor, PosixError> open(const std::filesystem::path& path);

}  // namespace quorvel::UntrustedFile
