#pragma once
// Where screenshots go. Asked again for every file, so a changed folder applies to the next shot;
// asked on the shot queue, so implementations must be usable from any thread.
#include <filesystem>

namespace quorvel {

class ShotsFolderLocating {
 public:
  virtual ~ShotsFolderLocating() = default;

  // An absolute path; the folder need not exist yet.
  virtual std::filesystem::path shotsFolder() const = 0;
};

}  // namespace quorvel
