#pragma once
// Every file-system operation a library move makes, so that the move logic can be tested on any disk
// layout. Paths are absolute; a failure carries its errno.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/PosixHelpers.h"

namespace quorvel {

class LibraryMoveFiles {
 public:
  virtual ~LibraryMoveFiles() = default;

  // The relative paths of the regular files below the root (hidden ones included, links left out),
  // in ascending order; none when nothing exists at the root.
  virtual Expected<std::vector<std::string>, PosixError> files(const std::filesystem::path& root) = 0;
  // Whether anything exists there, a link included.
  virtual bool exists(const std::filesystem::path& path) = 0;
  virtual Expected<std::int64_t, PosixError> size(const std::filesystem::path& file) = 0;
  // SHA-256 of the contents as lower-case hexadecimal text.
  virtual Expected<std::string, PosixError> digest(const std::filesystem::path& file) = 0;
  // Creates the folder and its missing parents; an existing folder is success.
  virtual Expected<void, PosixError> createFolder(const std::filesystem::path& folder) = 0;
  // False when either cannot be read.
  virtual bool sameVolume(const std::filesystem::path& first, const std::filesystem::path& second) = 0;
  // Free bytes of the file system holding the path; absent when unknown.
  virtual std::optional<std::int64_t> availableBytes(const std::filesystem::path& path) = 0;
  // Never replaces an existing target.
  virtual Expected<void, PosixError> copy(const std::filesystem::path& file, const std::filesystem::path& target) = 0;
  // The file's data reach the disk.
  virtual Expected<void, PosixError> flush(const std::filesystem::path& file) = 0;
  // The folder's entries reach stable storage.
  virtual Expected<void, PosixError> settle(const std::filesystem::path& folder) = 0;
  // Never replaces an existing target.
  virtual Expected<void, PosixError> rename(const std::filesystem::path& path, const std::filesystem::path& target) = 0;
  // A file, or a folder with everything in it.
  virtual Expected<void, PosixError> remove(const std::filesystem::path& path) = 0;
  // Removes the folders below the root, and the root itself, that are empty; never fails.
  virtual void removeEmptyFolders(const std::filesystem::path& root) = 0;
};

}  // namespace quorvel
