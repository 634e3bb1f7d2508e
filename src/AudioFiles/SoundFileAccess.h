#pragma once
// Opening sound files and reading or writing at positions, with failures worded for AudioFileError.
#include <cstdint>
#include <filesystem>
#include <span>

#include "AudioFiles/AudioFileError.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileDescriptor.h"

namespace quorvel::SoundFileAccess {

// A regular file for reading, never through a link: `fileNotFound` when nothing is there,
// `cannotOpenFile` otherwise.
Expected<FileDescriptor, AudioFileError> openForReading(const std::filesystem::path& file);
// A new file that replaces what is at `file` (a link there is replaced, never followed).
Expected<FileDescriptor, int> create(const std::filesystem::path& file, unsigned mode = 0644);

// pread(2) until `bytes` is full or the file ends; the bytes read, or the errno.
Expected<std::size_t, int> readAt(int file, std::span<std::uint8_t> bytes, std::int64_t offset);
// pwrite(2) of all of `bytes`, or the errno (ENOSPC for a write that stops short).
Expected<void, int> writeAt(int file, std::span<const std::uint8_t> bytes, std::int64_t offset);
Expected<std::int64_t, int> length(int file);

}  // namespace quorvel::SoundFileAccess
