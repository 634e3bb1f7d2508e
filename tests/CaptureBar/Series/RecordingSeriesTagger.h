#pragma once
// A folder tagger that keeps every call and answers as told.
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "CaptureBar/Series/SeriesFolderTagging.h"

namespace quorvel::testing {

class RecordingSeriesTagger final : public SeriesFolderTagging {
 public:
  explicit RecordingSeriesTagger(bool succeeds) : succeeds_(succeeds) {}

  bool setItemID(const Uuid& id, const std::filesystem::path& folder) override {
    std::lock_guard guard(lock_);
    // The folder must still be there under the name it was tagged at.
    calls_.push_back(Call{id, folder, std::filesystem::is_directory(folder)});
    return succeeds_;
  }

  struct Call {
    Uuid id;
    std::filesystem::path folder;
    bool folderExisted;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls() const {
    std::lock_guard guard(lock_);
    return calls_;
  }

 private:
  const bool succeeds_;
  mutable std::mutex lock_;
  std::vector<Call> calls_;
};

}  // namespace quorvel::testing
