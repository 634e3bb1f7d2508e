#pragma once
// Moving library files to the trash in memory, with an error chosen per file name (the last path
// component) that is thrown however often that file is asked for. Safe to call from any thread;
// requests are taken one at a time.
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/Library/LibraryTrashing.h"

namespace quorvel {

class FakeLibraryTrash final : public LibraryTrashing {
 public:
  // `onTrashed` hears of each file moved, after it is recorded and before the move returns.
  explicit FakeLibraryTrash(std::map<std::string, LibraryTrashError> errors = {},
                            std::function<void(const std::filesystem::path&)> onTrashed = {});

  Task<Expected<void, LibraryTrashError>> moveToTrash(std::filesystem::path file) override;
  // None removes the file name's error.
  void setError(std::optional<LibraryTrashError> error, const std::string& fileName);
  std::vector<std::filesystem::path> trashed() const;

 private:
  mutable std::mutex lock_;
  std::vector<std::filesystem::path> trashed_;
  std::map<std::string, LibraryTrashError> errors_;
  std::function<void(const std::filesystem::path&)> onTrashed_;
};

}  // namespace quorvel
