/*
 * Each file-system call first passes through injectedError, which logs it and looks for a rule
 * that makes it fail; without one, the call goes on to the underlying object. Rules are tried in
 * the order they were added. One mutex guards the rule list and the log, while predicates and the
 * underlying calls run outside it.
 */
#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"

#include <atomic>
#include <utility>

namespace quorvel {

// One fault to inject. It is shared, so a call that has already picked it up can finish with it
// after clearFaults empties the list. The count is atomic because consume runs without the mutex.
struct FaultInjectingFileSystemCalls::Rule {
  // Cannot be mistaken for a count: failNext refuses negative numbers and consume stops at 0.
  static constexpr int unlimited = -1;

  Rule(FileSystemCallKind kind, int error, Predicate predicate, int times)
      : kind(kind), error(error), predicate(std::move(predicate)), remaining(times) {}

  FileSystemCallKind kind;
  int error;
  Predicate predicate;
  std::atomic<int> remaining;

  // Takes one use of the rule; false once a counted rule is used up.
  bool consume() {
    int left = remaining.load();
    while (left != unlimited) {
      if (left == 0) return false;
      // A failed exchange reloads left and the loop decides again. When two threads want the last
      // use, one turns 1 into 0 and the other then sees 0 and gets false.
      if (remaining.compare_exchange_weak(left, left - 1)) return true;
    }
    return true;
  }
};

// The underlying object is held by reference, not owned, so it must outlive this one.
FaultInjectingFileSystemCalls::FaultInjectingFileSystemCalls(const FileSystemCalls& underlying)
    : underlying_(underlying) {}

FaultInjectingFileSystemCalls::~FaultInjectingFileSystemCalls() = default;

void FaultInjectingFileSystemCalls::failNext(FileSystemCallKind kind, int error, int times) {
  // Without this, a count of -1 would be read as unlimited.
  if (times <= 0) return;
  std::lock_guard lock(mutex_);
  // A used-up rule stays in the list, passed over, until clearFaults.
  rules_.push_back(std::make_shared<Rule>(kind, error, Predicate{}, times));
}

void FaultInjectingFileSystemCalls::failWhen(FileSystemCallKind kind, int error, Predicate predicate) {
  std::lock_guard lock(mutex_);
  rules_.push_back(std::make_shared<Rule>(kind, error, std::move(predicate), Rule::unlimited));
}

// Drops the rules but keeps the log. A call that has already copied its candidates may still fail
// by one of them.
void FaultInjectingFileSystemCalls::clearFaults() {
  std::lock_guard lock(mutex_);
  rules_.clear();
}

std::vector<FileSystemCallRecord> FaultInjectingFileSystemCalls::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

// The first matching rule with a use left wins. After failNext with EXDEV once and then ENOSPC
// twice for the same kind, the first call gets EXDEV, the next two ENOSPC, and the fourth goes
// through.
std::optional<int> FaultInjectingFileSystemCalls::injectedError(FileSystemCallRecord call) const {
  std::vector<std::shared_ptr<Rule>> candidates;
  {
    std::lock_guard lock(mutex_);
    for (const auto& rule : rules_) {
      if (rule->kind == call.kind) candidates.push_back(rule);
    }
    // Logged before the outcome is known and under the same lock, so the log follows the order in
    // which calls arrive here, not the order in which they finish.
    calls_.push_back(call);
  }
  // The lock is released by now, so a predicate may itself use calls or add a rule; the mutex is
  // not recursive and would otherwise deadlock.
  for (const auto& rule : candidates) {
    if (rule->predicate && !rule->predicate(call)) continue;
    if (rule->consume()) return rule->error;
  }
  return std::nullopt;
}

Expected<void, int> FaultInjectingFileSystemCalls::renameExclusive(const std::filesystem::path& from,
                                                                   const std::filesystem::path& to) const {
  if (auto error = injectedError({FileSystemCallKind::renameExclusive, from, to})) return unexpected(*error);
  return underlying_.renameExclusive(from, to);
}

Expected<void, int> FaultInjectingFileSystemCalls::rename(const std::filesystem::path& from,
                                                          const std::filesystem::path& to) const {
  if (auto error = injectedError({FileSystemCallKind::rename, from, to})) return unexpected(*error);
  return underlying_.rename(from, to);
}

Expected<void, int> FaultInjectingFileSystemCalls::link(const std::filesystem::path& existing,
                                                        const std::filesystem::path& newName) const {
  if (auto error = injectedError({FileSystemCallKind::link, existing, newName})) return unexpected(*error);
  return underlying_.link(existing, newName);
}

Expected<FileDescriptor, int> FaultInjectingFileSystemCalls::createExclusive(const std::filesystem::path& path,
                                                                             mode_t mode) const {
  // An injected failure returns before any file is created, so there is no descriptor to close.
  if (auto error = injectedError({FileSystemCallKind::createExclusive, path, {}})) return unexpected(*error);
  return underlying_.createExclusive(path, mode);
}

Expected<void, int> FaultInjectingFileSystemCalls::unlink(const std::filesystem::path& path) const {
  if (auto error = injectedError({FileSystemCallKind::unlink, path, {}})) return unexpected(*error);
  return underlying_.unlink(path);
}

Expected<void, int> FaultInjectingFileSystemCalls::makeDirectory(const std::filesystem::path& path, mode_t mode) const {
  if (auto error = injectedError({FileSystemCallKind::makeDirectory, path, {}})) return unexpected(*error);
  return underlying_.makeDirectory(path, mode);
}

Expected<void, int> FaultInjectingFileSystemCalls::syncFile(const std::filesystem::path& path) const {
  if (auto error = injectedError({FileSystemCallKind::syncFile, path, {}})) return unexpected(*error);
  return underlying_.syncFile(path);
}

Expected<void, int> FaultInjectingFileSystemCalls::syncFolder(const std::filesystem::path& path) const {
  if (auto error = injectedError({FileSystemCallKind::syncFolder, path, {}})) return unexpected(*error);
  return underlying_.syncFolder(path);
}

// The word struct is needed here because the C library also has a function named statvfs, which
// hides the type's plain name.
Expected<struct statvfs, int> FaultInjectingFileSystemCalls::volumeStatistics(const std::filesystem::path& path) const {
  if (auto error = injectedError({FileSystemCallKind::volumeStatistics, path, {}})) return unexpected(*error);
  return underlying_.volumeStatistics(path);
}

Expected<struct stat, int> FaultInjectingFileSystemCalls::linkStatus(const std::filesystem::path& path) const {
  if (auto error = injectedError({FileSystemCallKind::linkStatus, path, {}})) return unexpected(*error);
  return underlying_.linkStatus(path);
}

Expected<void, int> FaultInjectingFileSystemCalls::removeFolder(const std::filesystem::path& path) const {
  if (auto error = injectedError({FileSystemCallKind::removeFolder, path, {}})) return unexpected(*error);
  return underlying_.removeFolder(path);
}

// One record covers the whole removal; an injected failure leaves the tree entirely in place,
// never half removed.
Expected<void, int> FaultInjectingFileSystemCalls::removeAll(const std::filesystem::path& path) const {
  if (auto error = injectedError({FileSystemCallKind::removeAll, path, {}})) return unexpected(*error);
  return underlying_.removeAll(path);
}

Expected<FileDescriptor, int> FaultInjectingFileSystemCalls::openFolderBeneath(
    const std::filesystem::path& base, const std::filesystem::path& relative) const {
  // Base and relative path are kept apart in the record, so a predicate can match on either.
  if (auto error = injectedError({FileSystemCallKind::openFolderBeneath, base, relative})) return unexpected(*error);
  return underlying_.openFolderBeneath(base, relative);
}

}  // namespace quorvel
