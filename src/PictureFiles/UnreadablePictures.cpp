/*
 * Keeps a bounded, process-wide memory of file versions. `versionOf` makes the key from an open
 * descriptor, `remember` stores it and `known` looks it up, both under one mutex.
 */
#include "PictureFiles/UnreadablePictures.h"

#include <sys/stat.h>

#include <deque>
#include <mutex>
#include <set>

namespace quorvel::UnreadablePictures {
namespace {

// Far more than a library shows at once; each costs a few dozen bytes.
constexpr std::size_t largestRemembered = 4096;

// Both containers hold the same versions: the set answers lookups, the queue gives the order of
// forgetting. Change them together, under the mutex.
struct Remembered {
  std::mutex mutex;
  std::set<FileVersion> versions;
  std::deque<FileVersion> oldestFirst;
};

Remembered& remembered() {
  static Remembered shared;
  return shared;
}

}  // namespace

std::optional<FileVersion> versionOf(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return std::nullopt;
  // Seconds are widened before the multiplication: 2 s and 5 ns become 2,000,000,005.
  return FileVersion{status.st_dev, status.st_ino, status.st_size,
                     std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec};
}

bool known(const FileVersion& version) {
  Remembered& held = remembered();
  const std::lock_guard lock(held.mutex);
  return held.versions.contains(version);
}

void remember(const FileVersion& version) {
  Remembered& held = remembered();
  const std::lock_guard lock(held.mutex);
  // A repeat must not enter the queue twice, or its first copy's eviction would drop a version
  // still queued. It keeps its old age.
  if (!held.versions.insert(version).second) return;
  held.oldestFirst.push_back(version);
  if (held.oldestFirst.size() > largestRemembered) {
    held.versions.erase(held.oldestFirst.front());
    held.oldestFirst.pop_front();
  }
}

}  // namespace quorvel::UnreadablePictures
