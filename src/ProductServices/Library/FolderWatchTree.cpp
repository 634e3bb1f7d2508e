/*
 * Keeps a map from inotify watch descriptors to folder paths and turns kernel events into a single
 * answer: tell the consumer or not. build() starts from an empty map and a new instance, walking
 * folders that exist and awaiting those that do not. readEvents() then adds and drops subtrees as
 * folders appear and move, and calls build() again when the map can no longer be relied on.
 * Shortages met on the way set unwatched_, from which retryAt_ and the later retryIfDue() follow.
 */
#include "ProductServices/Library/FolderWatchTree.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

#include "LibraryIndex/Indexer/FolderEventFilter.h"
#include "ProductServices/ProductServicesModule.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

// With these flags the kernel refuses a path that has become a link or a plain file, so a swap
// between the check and the watch is not followed.
constexpr std::uint32_t linkSafe = IN_ONLYDIR | IN_DONT_FOLLOW;
// IN_CLOSE_WRITE reports a file once its writer closes it, not at each write. IN_EXCL_UNLINK
// silences files that are already unlinked but still open.
constexpr std::uint32_t folderMask = IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE |
                                     IN_DELETE_SELF | IN_MOVE_SELF | IN_EXCL_UNLINK | linkSafe;
constexpr std::uint32_t awaitingMask = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | linkSafe;

bool isHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

// The slash check keeps siblings apart: "/a/bc" is not within "/a/b", while "/a/b/c" is.
bool isWithin(std::string_view path, std::string_view folder) {
  return path == folder || (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

std::string joined(const std::string& folder, std::string_view name) {
  return folder == "/" ? "/" + std::string(name) : folder + "/" + std::string(name);
}

// Out of watches or memory: the kernel may give them later. Other refusals (gone, not a real folder,
// no access) stay as they are until the folders change.
bool isShortage(int error) { return error == ENOSPC || error == ENOMEM || error == EMFILE || error == ENFILE; }

}  // namespace

InotifyCalls InotifyCalls::system() {
  return {[] { return ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC); },
          [](int instance, const char* path, std::uint32_t mask) { return ::inotify_add_watch(instance, path, mask); }};
}

// Climbs from the full path until realpath succeeds, then puts the missing names back. With
// /home/u/link pointing to /data and nothing below it, /home/u/link/new/deep becomes
// /data/new/deep. If no component exists, the folder comes back as it was given.
fs::path FolderWatchTree::resolved(const fs::path& folder) {
  fs::path path = folder.lexically_normal();
  // A trailing slash leaves an empty last component, which would otherwise be taken for a missing
  // name.
  if (path.has_relative_path() && !path.has_filename()) path = path.parent_path();
  if (path == "/") return path;
  std::vector<fs::path> missing;
  for (fs::path at = path; at.has_relative_path(); at = at.parent_path()) {
    const std::unique_ptr<char, decltype(&::free)> real(::realpath(at.c_str(), nullptr), &::free);
    if (real) {
      std::string text = real.get();
      while (text.size() > 1 && text.back() == '/') text.pop_back();
      fs::path result = text;
      // The names were collected from the deepest upwards, so they are appended in reverse.
      for (auto component = missing.rbegin(); component != missing.rend(); ++component) result /= *component;
      return result;
    }
    missing.push_back(at.filename());
  }
  return folder;
}

FolderWatchTree::FolderWatchTree(const std::vector<fs::path>& folders, InotifyCalls calls) : calls_(std::move(calls)) {
  for (const fs::path& folder : folders) {
    const std::string real = resolved(folder).string();
    folders_.push_back(real);
    // Events carry real paths, yet the filter is given both spellings of each folder, without
    // duplicates.
    for (const std::string& root : {folder.string(), real}) {
      if (std::find(roots_.begin(), roots_.end(), root) == roots_.end()) roots_.push_back(root);
    }
  }
}

bool FolderWatchTree::start(TimePoint now) { return build(now); }

bool FolderWatchTree::build(TimePoint now) {
  // Descriptors have a meaning only within their instance, so the old entries must not outlive it.
  watches_.clear();
  unwatched_ = false;
  // A fresh instance drops every old watch at once, with no stale events left to sort out.
  instance_ = FileDescriptor(calls_.init());
  if (!instance_.isOpen()) {
    const int error = errno;
    unwatched_ = isShortage(error);
    if (!logged_) {
      logged_ = true;
      QuorvelCore::logger(ProductServicesModule::logCategory)
          ->error("the library's folders are not watched: code {}", error);
    }
  } else {
    for (const std::string& folder : folders_) {
      struct stat status {};
      if (::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        watchTree(folder);
      } else {
        awaitFolder(folder);
      }
    }
  }
  // Each build sets the retry time anew: a shortage pushes it one interval ahead, and a build
  // without one clears it.
  retryAt_ = unwatched_ ? std::optional(now + retryInterval) : std::nullopt;
  return unwatched_;
}

bool FolderWatchTree::addWatch(const std::string& path, std::uint32_t mask, bool awaiting) {
  const int watch = calls_.addWatch(instance_.get(), path.c_str(), mask);
  if (watch >= 0) {
    // The kernel returns the same descriptor for a folder it already watches, so a subfolder found
    // both by the walk and by its own event just overwrites its entry.
    watches_.insert_or_assign(watch, Watch{path, awaiting});
    return true;
  }
  const int error = errno;
  if (isShortage(error)) {
    unwatched_ = true;
    if (!logged_) {
      logged_ = true;
      QuorvelCore::logger(ProductServicesModule::logCategory)
          ->error("a library folder is not watched, trying again every {} s: code {}", retryInterval.count(), error);
    }
  }
  return false;
}

void FolderWatchTree::watchTree(const std::string& folder) {
  // Watched before it is walked: whatever appears during the walk raises an event.
  std::vector<std::string> pending{folder};
  while (!pending.empty()) {
    const std::string path = std::move(pending.back());
    pending.pop_back();
    // A refused folder is not walked either. The rest of the stack still is, so one unreadable or
    // vanished folder does not end the walk.
    if (!addWatch(path, folderMask, false)) continue;
    std::error_code error;
    for (fs::directory_iterator entries(path, error), end; !error && entries != end; entries.increment(error)) {
      const std::string name = entries->path().filename().string();
      std::error_code ignored;
      // symlink_status does not follow links, so a link to a folder is not taken for a folder;
      // this also keeps the walk out of link cycles.
      if (!isHiddenName(name) && entries->symlink_status(ignored).type() == fs::file_type::directory) {
        pending.push_back(joined(path, name));
      }
    }
  }
}

// Climbs to the nearest ancestor that is a real folder and watches that one alone, without its
// subfolders.
void FolderWatchTree::awaitFolder(const std::string& folder) {
  for (fs::path at = fs::path(folder).parent_path(); !at.empty(); at = at.parent_path()) {
    struct stat status {};
    if (::lstat(at.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      addWatch(at.string(), awaitingMask, true);
      return;
    }
    if (at == at.root_path()) return;
  }
}

// Removing a watch makes the kernel queue IN_IGNORED for it. The entry is gone from the map by
// then, so readEvents() skips that event as unknown.
void FolderWatchTree::forgetTree(const std::string& folder) {
  std::erase_if(watches_, [&](const auto& entry) {
    if (entry.second.awaiting || !isWithin(entry.second.path, folder)) return false;
    ::inotify_rm_watch(instance_.get(), entry.first);
    return true;
  });
}

bool FolderWatchTree::isLibraryFolder(const std::string& path) const {
  return std::find(folders_.begin(), folders_.end(), path) != folders_.end();
}

// Asks whether the changed path lies on the way to a library folder: with /pics/2024/shots missing
// and /pics awaited, a new /pics/2024 does, a new /pics/old does not.
bool FolderWatchTree::leadsToMissingFolder(const std::string& path) const {
  return std::any_of(folders_.begin(), folders_.end(),
                     [&](const std::string& folder) { return isWithin(folder, path); });
}

bool FolderWatchTree::readEvents(TimePoint now) {
  const bool wasUnwatched = unwatched_;
  bool tell = false;
  bool rebuild = false;
  alignas(inotify_event) std::array<char, 64 * 1024> buffer;
  while (instance_.isOpen()) {
    const ssize_t length = ::read(instance_.get(), buffer.data(), buffer.size());
    if (length < 0 && errno == EINTR) continue;
    // The instance is non-blocking, so an empty queue ends the loop with an error instead of
    // waiting.
    if (length <= 0) break;
    for (ssize_t offset = 0; offset < length;) {
      inotify_event event;
      // The header is copied out of the byte buffer. The name behind it is padded with zeros up to
      // event.len, hence the bounded length search.
      std::memcpy(&event, buffer.data() + offset, sizeof event);
      const std::string_view name(buffer.data() + offset + sizeof event,
                                  ::strnlen(buffer.data() + offset + sizeof event, event.len));
      offset += static_cast<ssize_t>(sizeof event + event.len);
      // An overflow event belongs to no watch, so it must be handled before the lookup, which
      // would drop it.
      if (event.mask & IN_Q_OVERFLOW) {
        tell = rebuild = true;
        continue;
      }
      const auto found = watches_.find(event.wd);
      if (found == watches_.end()) continue;
      // A copy, because erasing the entry or adding watches below can invalidate a reference into
      // the map.
      const Watch watch = found->second;
      const bool isFolder = (event.mask & IN_ISDIR) != 0;
      const std::string path = name.empty() ? watch.path : joined(watch.path, name);
      if (event.mask & IN_IGNORED) {
        watches_.erase(found);
        if (watch.awaiting || isLibraryFolder(watch.path)) tell = rebuild = true;
        continue;
      }
      if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
        // The loss of an ordinary subfolder needs nothing here, since the watch on its parent
        // reports it too.
        if (watch.awaiting || isLibraryFolder(watch.path)) tell = rebuild = true;
        continue;
      }
      if (watch.awaiting) {
        if (isFolder && leadsToMissingFolder(path)) tell = rebuild = true;
        continue;
      }
      // A kernel watch follows a moved folder, while the stored path does not. The old subtree is
      // dropped, and if the folder lands inside the library again, its IN_MOVED_TO event watches
      // it under the new path.
      if (isFolder && (event.mask & IN_MOVED_FROM)) forgetTree(path);
      if (isFolder && (event.mask & (IN_CREATE | IN_MOVED_TO)) && !isHiddenName(name)) watchTree(path);
      if (FolderEventFilter::concernsLibrary(path, roots_)) tell = true;
    }
  }
  // Done only after the queue is drained, because build() replaces the instance the loop reads and
  // the map it looks events up in.
  if (rebuild) build(now);
  // A shortage met while adding a new subfolder has not set a retry time, as only build() does
  // that.
  if (unwatched_ && !retryAt_) retryAt_ = now + retryInterval;
  return tell || (unwatched_ && !wasUnwatched);
}

bool FolderWatchTree::retryIfDue(TimePoint now) {
  if (!retryAt_ || now < *retryAt_) return false;
  build(now);
  return true;
}

}  // namespace quorvel
