#pragma once
// Opens pictures and movies that come from library folders, which anyone may have put there: only an
// absolute path is taken (nothing is resolved against the working folder), a symbolic link in its last
// component is not followed, and only a regular file is opened, so that a FIFO or a device can
// neither block nor feed a decoder endlessly.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/FileDescriptor.h"
#include "QuorvelCore/PosixHelpers.h"

namespace quorvel::UntrustedFile {

// A regular file opened for reading. Fails with EINVAL for a relative path, ELOOP for a link, EISDIR
// for a folder, ENODEV for any other kind of file, and with what open(2) says otherwise.
Expected<FileDescriptor, PosixError> open(const std::filesystem::path& path);

// The whole file from its start; EFBIG when it holds more than `largestBytes`.
Expected<std::vector<std::uint8_t>, PosixError> readAll(const FileDescriptor& file, std::size_t largestBytes);

}  // namespace quorvel::UntrustedFile
