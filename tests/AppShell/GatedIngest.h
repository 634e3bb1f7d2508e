#pragma once
// A library that takes hand-ins one call at a time and can hold them: it records what arrives, in
// order, and how many calls were inside it at once.
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

#include "LibraryIndex/Store/LibraryIngesting.h"
#include "QuorvelCore/Concurrency/HeldCalls.h"

namespace quorvel::testing {

class GatedIngest final : public LibraryIngesting {
 public:
  Task<void> shotSaved(SavedShotFile shot) override { co_await arrive(shot.fileURL); }
  Task<void> recordingStarted(StartedRecording) override { co_return; }
  Task<void> recordingSaved(SavedRecordingFile recording) override { co_await arrive(recording.fileURL); }
  Task<void> fileSaved(std::filesystem::path fileURL) override { co_await arrive(fileURL); }
  Task<void> seriesSaved(SavedSeriesFolder series) override { co_await arrive(series.folderURL); }

  std::vector<std::filesystem::path> arrived() const {
    std::lock_guard lock(mutex_);
    return arrived_;
  }
  std::vector<std::filesystem::path> finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
  }
  int mostAtOnce() const {
    std::lock_guard lock(mutex_);
    return mostAtOnce_;
  }

  HeldCalls gate;

 private:
  Task<void> arrive(std::filesystem::path file) {
    {
      std::lock_guard lock(mutex_);
      arrived_.push_back(file);
      mostAtOnce_ = std::max(mostAtOnce_, ++inside_);
    }
    co_await gate.pass();
    std::lock_guard lock(mutex_);
    --inside_;
    finished_.push_back(file);
  }

  mutable std::mutex mutex_;
  std::vector<std::filesystem::path> arrived_;
  std::vector<std::filesystem::path> finished_;
  int inside_ = 0;
  int mostAtOnce_ = 0;
};

}  // namespace quorvel::testing
