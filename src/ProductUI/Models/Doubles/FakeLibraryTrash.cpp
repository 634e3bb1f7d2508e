/*
 * Decides each move under the lock, by the file's last path component, and records the file there
 * only when no error is set for it. The answer and the callback follow after the lock is released.
 */
#include "ProductUI/Models/Doubles/FakeLibraryTrash.h"

#include <utility>

namespace quorvel {

FakeLibraryTrash::FakeLibraryTrash(std::map<std::string, LibraryTrashError> errors,
                                   std::function<void(const std::filesystem::path&)> onTrashed)
    : errors_(std::move(errors)), onTrashed_(std::move(onTrashed)) {}

Task<Expected<void, LibraryTrashError>> FakeLibraryTrash::moveToTrash(std::filesystem::path file) {
  std::optional<LibraryTrashError> error;
  {
    std::lock_guard lock(lock_);
    if (const auto found = errors_.find(file.filename().string()); found != errors_.end()) {
      error = found->second;
    } else {
      trashed_.push_back(file);
    }
  }
  if (error) co_return unexpected(*error);
  // Called without the lock, so the callback may itself call `trashed` or `setError`; a
  // `std::mutex` cannot be taken twice by one thread.
  if (onTrashed_) onTrashed_(file);
  co_return Expected<void, LibraryTrashError>();
}

void FakeLibraryTrash::setError(std::optional<LibraryTrashError> error, const std::string& fileName) {
  std::lock_guard lock(lock_);
  if (error) {
    errors_.insert_or_assign(fileName, *error);
  } else {
    errors_.erase(fileName);
  }
}

std::vector<std::filesystem::path> FakeLibraryTrash::trashed() const {
  std::lock_guard lock(lock_);
  return trashed_;
}

}  // namespace quorvel
