#pragma once
// What runs that died left half written, swept at the next launch: the hidden working files in the
// folders the application writes to, and the staged exports that the record of exports in progress
// names, in whatever folder the person chose for them.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvel {

struct LaunchSweep {
  // Each swept of the hidden files named with one of `prefixes`.
  std::vector<std::filesystem::path> folders;
  std::vector<std::string> prefixes;
  // The record of exports in progress.
  std::filesystem::path exportRecord;
  // Nothing changed since belongs to an earlier run.
  std::chrono::system_clock::time_point launchedAt;

  // The record's place in the application's data folder.
  static std::filesystem::path exportRecordIn(const std::filesystem::path& dataFolder);

  // Takes the record over from the runs before and records this run's staged exports from now on.
  // Quick; call before anything can export.
  void recordExports() const;
  // Removes the leftovers. Reads folders, so off the main thread; never fails.
  void sweep() const;
};

}  // namespace quorvel
