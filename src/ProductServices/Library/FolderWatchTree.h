#pragma once
// The inotify watches over a set of library folders and everything below them, kept up to date as
// folders come and go, and the judgement of each kernel event against the library's own rule of which
// paths concern it.
//
// Every real subfolder is watched, hidden ones (the library's own working folders) and links never.
// Extended-attribute changes are not asked for, so the library's tagging of its files stays silent.
// A folder that does not exist yet is awaited at its nearest existing ancestor. When the kernel lost
// events or a library folder itself went away, everything is watched afresh. When the kernel refuses a
// watch (out of watches or instances), the folders are tried again every `retryInterval`, and the
// consumer is told each time, because the indexer then learns of changes only by looking.
//
// Not thread-safe: one thread owns it.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Files/FileDescriptor.h"

namespace quorvel {

// The two calls of inotify whose refusals matter, so that tests can refuse them.
struct InotifyCalls {
  // A non-blocking instance, or -1 with errno.
  std::function<int()> init;
  // inotify_add_watch(2).
  std::function<int(int instance, const char* path, std::uint32_t mask)> addWatch;

  static InotifyCalls system();
};

class FolderWatchTree {
 public:
  using TimePoint = ContinuousClock::time_point;
  static constexpr std::chrono::seconds retryInterval{30};

  FolderWatchTree(const std::vector<std::filesystem::path>& folders, InotifyCalls calls);

  // Watches every folder. True when the consumer is to be told at once: something went unwatched.
  bool start(TimePoint now);
  // The inotify instance to poll; -1 while there is none.
  int descriptor() const { return instance_.get(); }
  // Takes what the kernel queued. True when a change concerns the library.
  bool readEvents(TimePoint now);
  // When unwatched folders are to be tried again; nothing while all are watched.
  std::optional<TimePoint> retryAt() const { return retryAt_; }
  // Tries again when that time has come. True when the consumer is to be told.
  bool retryIfDue(TimePoint now);

  // Each folder as the kernel names it: real path of the nearest existing ancestor plus the missing
  // components below it.
  static std::filesystem::path resolved(const std::filesystem::path& folder);

 private:
  struct Watch {
    std::string path;
    // Watches the nearest existing ancestor of a folder that does not exist yet.
    bool awaiting = false;
  };

  bool build(TimePoint now);
  void watchTree(const std::string& folder);
  void awaitFolder(const std::string& folder);
  bool addWatch(const std::string& path, std::uint32_t mask, bool awaiting);
  void forgetTree(const std::string& folder);
  bool isLibraryFolder(const std::string& path) const;
  bool leadsToMissingFolder(const std::string& path) const;

  InotifyCalls calls_;
  std::vector<std::string> folders_;
  std::vector<std::string> roots_;
  FileDescriptor instance_;
  std::unordered_map<int, Watch> watches_;
  bool unwatched_ = false;
  bool logged_ = false;
  std::optional<TimePoint> retryAt_;
};

}  // namespace quorvel
