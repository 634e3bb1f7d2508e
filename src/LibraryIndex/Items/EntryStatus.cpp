/*
 * Reads the type, size and dates of one entry with a single statx call and keeps only the fields
 * the kernel marks as filled. The path overload goes through the folder one with AT_FDCWD, so a
 * relative path starts at the working directory.
 */
#include "LibraryIndex/Items/EntryStatus.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "QuorvelCore/SaturatingTime.h"

namespace quorvel {
namespace {

std::chrono::system_clock::time_point dateOf(const struct statx_timestamp& stamp) {
  return SaturatingTime::dateFromTimestamp(stamp.tv_sec, stamp.tv_nsec);
}

}  // namespace

std::optional<EntryStatus> EntryStatus::read(int folder, const std::filesystem::path& name) {
  struct statx status {};
  constexpr unsigned wanted = STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME;
  // With AT_SYMLINK_NOFOLLOW a link is reported as itself, so both type flags stay false for it.
  // AT_NO_AUTOMOUNT keeps the look from mounting the entry.
  if (::statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, wanted, &status) != 0) {
    return std::nullopt;
  }
  // A successful statx may still leave requested fields out. Without the type the entry counts as
  // unreadable, whereas a missing size stays 0 and a missing date stays absent.
  if ((status.stx_mask & STATX_TYPE) == 0) return std::nullopt;
  EntryStatus entry;
  entry.isRegularFile = S_ISREG(status.stx_mode);
  entry.isDirectory = S_ISDIR(status.stx_mode);
  if ((status.stx_mask & STATX_SIZE) != 0) entry.size = static_cast<std::int64_t>(status.stx_size);
  if ((status.stx_mask & STATX_MTIME) != 0) entry.modifiedAt = dateOf(status.stx_mtime);
  if ((status.stx_mask & STATX_BTIME) != 0) entry.createdAt = dateOf(status.stx_btime);
  return entry;
}

std::optional<EntryStatus> EntryStatus::read(const std::filesystem::path& path) { return read(AT_FDCWD, path); }

}  // namespace quorvel
