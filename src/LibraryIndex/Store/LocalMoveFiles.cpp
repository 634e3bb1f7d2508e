/*
 * Carries out the single file steps of a library move and turns their errno values into
 * PosixError. Listing, hashing and reading go straight to the system, while folder creation,
 * syncing, renaming and removal go through the injected FileSystemCalls. Copying works on two open
 * descriptors, contents first, then attributes, then dates, and undoes itself on failure. Copy
 * makes no sync call of its own; flush and settle are separate steps for the caller.
 */
#include "LibraryIndex/Store/LocalMoveFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <system_error>

#include "Library/FreeSpace.h"
#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/Files/ContentHash.h"
#include "QuorvelCore/Files/ExclusivePlacement.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// As mkdir -p makes them: the umask decides.
constexpr mode_t folderMode = 0777;

// A failure that left no error number is reported as EIO, so an error never carries 0, which would
// read as success.
PosixError errorOf(int number) { return PosixError{number != 0 ? number : EIO}; }
PosixError errorOf(const std::error_code& error) { return errorOf(error.value()); }

// The copy's user attributes, the item tag among them. A target volume without extended attributes
// keeps the file without them: the data matter more than the tag, which reconciling can do without.
Expected<void, int> copyUserAttributes(int from, int to) {
  // A null buffer asks only for the size. If the list grows before the second call, that call
  // fails with ERANGE and the copy fails with it.
  const ssize_t listed = ::flistxattr(from, nullptr, 0);
  if (listed < 0) return errno == ENOTSUP ? Expected<void, int>() : unexpected(errno);
  std::string names(static_cast<std::size_t>(listed), '\0');
  const ssize_t got = ::flistxattr(from, names.data(), names.size());
  if (got < 0) return unexpected(errno);
  names.resize(static_cast<std::size_t>(got));
  // The list is a run of names, each ended by a zero byte. For "user.a" and "user.b" it holds 14
  // bytes: the first name ends at 6, the next starts at 7 and ends at 13, and start then reaches
  // 14 and stops the loop.
  for (std::size_t start = 0; start < names.size();) {
    const std::size_t end = names.find('\0', start);
    const std::string name = names.substr(start, end - start);
    start = end == std::string::npos ? names.size() : end + 1;
    if (!name.starts_with("user.")) continue;
    const ssize_t length = ::fgetxattr(from, name.c_str(), nullptr, 0);
    if (length < 0) return unexpected(errno);
    std::string value(static_cast<std::size_t>(length), '\0');
    const ssize_t read = ::fgetxattr(from, name.c_str(), value.data(), value.size());
    if (read < 0) return unexpected(errno);
    if (::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(read), 0) != 0) {
      // The target cannot hold attributes at all, so the remaining ones are not tried and the copy
      // counts as complete.
      if (errno == ENOTSUP) return {};
      return unexpected(errno);
    }
  }
  return {};
}

// From the files' current offsets to the end of the input, in the kernel where it can.
Expected<void, int> copyContents(int in, const FileDescriptor& out) {
  for (;;) {
    // Null offsets make the kernel advance both descriptors' own offsets. If it gives up part way,
    // the read loop below therefore continues where it stopped, with nothing copied twice or left
    // out. One call moves at most 1 GiB.
    const ssize_t copied = ::copy_file_range(in, nullptr, out.get(), nullptr, 1 << 30, 0);
    if (copied == 0) return {};
    if (copied > 0) continue;
    if (errno == EINTR) continue;
    // These errors mean that the kernel cannot copy between this pair of files, so plain reads and
    // writes take over; others, such as a full disk, are final.
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return unexpected(errno);
    break;
  }
  std::array<char, 1 << 16> buffer;
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got == 0) return {};
    if (got < 0) {
      if (errno == EINTR) continue;
      return unexpected(errno);
    }
    if (auto written = out.writeAll({buffer.data(), static_cast<std::size_t>(got)}); !written) {
      return unexpected(written.error());
    }
  }
}

void collectFolders(const fs::path& folder, std::vector<fs::path>& folders) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    std::error_code typeError;
    // The status of the entry itself, so a link to a folder is not taken for a folder and nothing
    // outside the tree is collected.
    const fs::file_status status = entry->symlink_status(typeError);
    if (typeError || !fs::is_directory(status)) continue;
    folders.push_back(entry->path());
    collectFolders(entry->path(), folders);
  }
}

// Removes the folder when it is empty, or holds nothing but a ".DS_Store" that a copy from another
// computer brought along.
void removeIfEmpty(const fs::path& folder, const FileSystemCalls& calls) {
  std::error_code error;
  std::vector<std::string> names;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    names.push_back(entry->path().filename().string());
  }
  // A listing that broke off may have missed entries, so the folder is left alone rather than
  // taken for empty.
  if (error) return;
  if (names.size() == 1 && names.front() == ".DS_Store")
    (void)calls.unlink(folder / ".DS_Store");
  else if (!names.empty())
    return;
  (void)calls.removeFolder(folder);
}

}  // namespace

LocalMoveFiles::LocalMoveFiles(const FileSystemCalls& calls) : calls_(calls) {}

Expected<std::vector<std::string>, PosixError> LocalMoveFiles::files(const fs::path& root) {
  std::vector<std::string> relative;
  // A missing root is an empty list, not an error. Once the root exists, an entry or folder that
  // cannot be read fails the whole listing, so the caller never gets a partial one.
  if (!exists(root)) return relative;
  std::error_code error;
  fs::recursive_directory_iterator entry(root, fs::directory_options::none, error);
  for (const fs::recursive_directory_iterator end; !error && entry != end; entry.increment(error)) {
    const fs::file_status status = entry->symlink_status(error);
    if (error) break;
    if (fs::is_regular_file(status)) relative.push_back(entry->path().lexically_relative(root).string());
  }
  if (error) return unexpected(errorOf(error));
  std::sort(relative.begin(), relative.end());
  return relative;
}

// lstat looks at the entry itself, so a link whose target is gone still exists here. Any lstat
// failure counts as absent.
bool LocalMoveFiles::exists(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

Expected<std::int64_t, PosixError> LocalMoveFiles::size(const fs::path& file) {
  return ContentHash::fileSizeBytes(file);
}

// Hashes the file in chunks, so memory use does not grow with its size; a read interrupted by a
// signal is repeated and adds nothing to the hash.
Expected<std::string, PosixError> LocalMoveFiles::digest(const fs::path& file) {
  const auto opened = BoundedFileRead::openRegular(file);
  if (!opened) return unexpected(errorOf(opened.error()));
  ContentHash::Hasher hasher;
  std::vector<char> buffer(digestChunk);
  for (;;) {
    const ssize_t got = ::read(opened->get(), buffer.data(), buffer.size());
    if (got == 0) return hasher.finalize();
    if (got < 0) {
      if (errno == EINTR) continue;
      return unexpected(errorOf(errno));
    }
    hasher.update(buffer.data(), static_cast<std::size_t>(got));
  }
}

Expected<void, PosixError> LocalMoveFiles::createFolder(const fs::path& folder) {
  if (auto made = calls_.makeFolders(folder, folderMode); !made) return unexpected(errorOf(made.error()));
  return {};
}

// Both paths must exist: when either cannot be examined, the answer is false, as for different
// volumes.
bool LocalMoveFiles::sameVolume(const fs::path& first, const fs::path& second) {
  struct stat one {};
  struct stat other {};
  if (::stat(first.c_str(), &one) != 0 || ::stat(second.c_str(), &other) != 0) return false;
  return one.st_dev == other.st_dev;
}

std::optional<std::int64_t> LocalMoveFiles::availableBytes(const fs::path& path) {
  return FreeSpace::availableBytes(path, calls_);
}

Expected<void, PosixError> LocalMoveFiles::copy(const fs::path& file, const fs::path& target) {
  const FileDescriptor input(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!input.isOpen()) return unexpected(errorOf(errno));
  struct stat status {};
  if (::fstat(input.get(), &status) != 0) return unexpected(errorOf(errno));
  if (!S_ISREG(status.st_mode)) return unexpected(errorOf(EINVAL));
  // The owner keeps the right to read and write the copy, whatever the source allowed.
  auto output = calls_.createExclusive(target, (status.st_mode & 0777) | S_IRUSR | S_IWUSR);
  if (!output) return unexpected(errorOf(output.error()));

  // Defined only after the exclusive creation succeeded, so it removes the file made here and
  // never one that was there before. The error number comes in by value, so closing and unlinking
  // cannot overwrite it.
  const auto failed = [&](int error) -> Expected<void, PosixError> {
    output->close();
    calls_.unlink(target);
    return unexpected(errorOf(error));
  };
  if (auto copied = copyContents(input.get(), *output); !copied) return failed(copied.error());
  if (auto attributes = copyUserAttributes(input.get(), output->get()); !attributes) {
    return failed(attributes.error());
  }
  // The library tells a changed file by its modification date, so the copy keeps the original's.
  const std::array<timespec, 2> times{status.st_atim, status.st_mtim};
  // Must follow the copying of contents, since each write sets the modification date anew.
  if (::futimens(output->get(), times.data()) != 0) return failed(errno);
  // Some file systems report a failed write only on close, so its result decides whether the copy
  // stands.
  if (auto closed = output->close(); !closed) return failed(closed.error());
  return {};
}

Expected<void, PosixError> LocalMoveFiles::flush(const fs::path& file) {
  if (auto synced = calls_.syncFile(file); !synced) return unexpected(errorOf(synced.error()));
  return {};
}

Expected<void, PosixError> LocalMoveFiles::settle(const fs::path& folder) {
  if (auto synced = calls_.syncFolder(folder); !synced) return unexpected(errorOf(synced.error()));
  return {};
}

Expected<void, PosixError> LocalMoveFiles::rename(const fs::path& path, const fs::path& target) {
  const auto placed = ExclusivePlacement::place(path, target, calls_);
  if (!placed) return unexpected(errorOf(placed.error()));
  // A target that already exists is an ordinary outcome of the placement, not an error there;
  // callers of rename see it as EEXIST.
  if (*placed != ExclusivePlacement::Outcome::placed) return unexpected(errorOf(EEXIST));
  return {};
}

Expected<void, PosixError> LocalMoveFiles::remove(const fs::path& path) {
  if (auto removed = calls_.removeAll(path); !removed) return unexpected(errorOf(removed.error()));
  return {};
}

void LocalMoveFiles::removeEmptyFolders(const fs::path& root) {
  std::vector<fs::path> folders;
  collectFolders(root, folders);
  // A folder's path is longer than its parent's, so the longest go first: "root/a/b" is removed
  // before "root/a", which may be empty only then. The root is the shortest and is added last.
  std::stable_sort(folders.begin(), folders.end(),
                   [](const fs::path& a, const fs::path& b) { return a.native().size() > b.native().size(); });
  folders.push_back(root);
  for (const fs::path& folder : folders) removeIfEmpty(folder, calls_);
}

}  // namespace quorvel
