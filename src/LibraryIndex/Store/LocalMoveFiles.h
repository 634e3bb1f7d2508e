#pragma once
// A library move's file operations on the local file systems. Links are never followed: a link is
// neither listed nor copied, and an entry is read as itself. A copy goes to a new file created
// exclusively, keeps the source's permissions, dates and "user." extended attributes (the item tag
// among them), and is removed again when it fails part way. Renames never replace a target, with an
// exclusive reservation where the file system lacks an exclusive rename.
#include "LibraryIndex/Store/LibraryMoveFiles.h"
#include "QuorvelCore/Files/FileSystemCalls.h"

namespace quorvel {

class LocalMoveFiles final : public LibraryMoveFiles {
 public:
  // Reads at most this many bytes at a time while hashing.
  static constexpr std::size_t digestChunk = 1024 * 1024;

  explicit LocalMoveFiles(const FileSystemCalls& calls = FileSystemCalls::live());

  Expected<std::vector<std::string>, PosixError> files(const std::filesystem::path& root) override;
  bool exists(const std::filesystem::path& path) override;
  Expected<std::int64_t, PosixError> size(const std::filesystem::path& file) override;
  Expected<std::string, PosixError> digest(const std::filesystem::path& file) override;
  Expected<void, PosixError> createFolder(const std::filesystem::path& folder) override;
  bool sameVolume(const std::filesystem::path& first, const std::filesystem::path& second) override;
  std::optional<std::int64_t> availableBytes(const std::filesystem::path& path) override;
  Expected<void, PosixError> copy(const std::filesystem::path& file, const std::filesystem::path& target) override;
  Expected<void, PosixError> flush(const std::filesystem::path& file) override;
  Expected<void, PosixError> settle(const std::filesystem::path& folder) override;
  Expected<void, PosixError> rename(const std::filesystem::path& path, const std::filesystem::path& target) override;
  Expected<void, PosixError> remove(const std::filesystem::path& path) override;
  void removeEmptyFolders(const std::filesystem::path& root) override;

 private:
  const FileSystemCalls& calls_;
};

}  // namespace quorvel
