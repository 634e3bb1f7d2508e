#pragma once
// The process's open descriptors whose link in /proc/self/fd names `target`: a file's canonical path, or
// a kernel object's name such as "anon_inode:inotify". Tests count them to see what a piece of code
// holds open and lets go.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace quorvel::testing {

inline std::vector<int> descriptorsOpenOn(const std::filesystem::path& target) {
  std::vector<int> descriptors;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) == target) {
      descriptors.push_back(std::stoi(entry.path().filename().string()));
    }
  }
  return descriptors;
}

}  // namespace quorvel::testing
