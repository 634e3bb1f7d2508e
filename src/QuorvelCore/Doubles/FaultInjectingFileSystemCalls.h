#pragma once
// File-system calls for tests: every call is recorded and passed on to the real calls, except those a
// test has told to fail, which answer the chosen errno without touching the disk. This is how tests
// reach the fallbacks of placement (EXDEV, EINVAL, ENOSYS, ENOSPC, EEXIST...) on any machine.
// Safe to use from several threads at once.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "QuorvelCore/Files/FileSystemCalls.h"

namespace quorvel {

struct FileSystemCallRecord {
  FileSystemCallKind kind = FileSystemCallKind::linkStatus;
  // The path the call acts on; for rename and link, the existing name.
  std::filesystem::path path;
  // The new name of rename and link, the relative path of openFolderBeneath; empty for the other calls.
  std::filesystem::path target;

  bool operator==(const FileSystemCallRecord&) const = default;
};

class FaultInjectingFileSystemCalls : public FileSystemCalls {
 public:
  using Predicate = std::function<bool(const FileSystemCallRecord&)>;

  explicit FaultInjectingFileSystemCalls(const FileSystemCalls& underlying = FileSystemCalls::live());
  ~FaultInjectingFileSystemCalls() override;

  // The next `times` calls of `kind` fail with `error`.
  void failNext(FileSystemCallKind kind, int error, int times = 1);
  // Every call of `kind` for which `predicate` holds (every call, without one) fails with `error`.
  // The predicate runs on the calling thread without any lock held.
  void failWhen(FileSystemCallKind kind, int error, Predicate predicate = {});
  void clearFaults();

  // Every call so far, failed ones included, in the order they were made.
  std::vector<FileSystemCallRecord> calls() const;

  Expected<void, int> renameExclusive(const std::filesystem::path& from,
                                      const std::filesystem::path& to) const override;
  Expected<void, int> rename(const std::filesystem::path& from, const std::filesystem::path& to) const override;
  Expected<void, int> link(const std::filesystem::path& existing, const std::filesystem::path& newName) const override;
  Expected<FileDescriptor, int> createExclusive(const std::filesystem::path& path, mode_t mode) const override;
  Expected<void, int> unlink(const std::filesystem::path& path) const override;
  Expected<void, int> makeDirectory(const std::filesystem::path& path, mode_t mode) const override;
  Expected<void, int> syncFile(const std::filesystem::path& path) const override;
  Expected<void, int> syncFolder(const std::filesystem::path& path) const override;
  Expected<struct statvfs, int> volumeStatistics(const std::filesystem::path& path) const override;
  Expected<struct stat, int> linkStatus(const std::filesystem::path& path) const override;
  Expected<void, int> removeFolder(const std::filesystem::path& path) const override;
  Expected<void, int> removeAll(const std::filesystem::path& path) const override;
  // Recorded with `base` as the path and `relative` as the target.
  Expected<FileDescriptor, int> openFolderBeneath(const std::filesystem::path& base,
                                                  const std::filesystem::path& relative) const override;

 private:
  struct Rule;

  // Records the call and answers the errno it must fail with, if any.
  std::optional<int> injectedError(FileSystemCallRecord call) const;

  const FileSystemCalls& underlying_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Rule>> rules_;
  mutable std::vector<FileSystemCallRecord> calls_;
};

}  // namespace quorvel
