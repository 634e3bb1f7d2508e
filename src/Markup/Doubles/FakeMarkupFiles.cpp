/*
 * Keeps written bytes in a map by path, with one mutex taken by each method. dragFile() only makes
 * up a path: the entry appears when write() is called with it, and removeDragFile() erases it
 * again.
 */
#include "Markup/Doubles/FakeMarkupFiles.h"

#include <string_view>

namespace quorvel {
namespace {

constexpr std::string_view fakeMarkupDragFolder = "/nonexistent/markup-drag/";

}  // namespace

Expected<void, MarkupStoreError> FakeMarkupFiles::write(const std::string& bytes, const std::filesystem::path& file) {
  std::lock_guard lock(lock_);
  if (failure_) return unexpected(*failure_);
  files_.insert_or_assign(file, bytes);
  return {};
}

std::filesystem::path FakeMarkupFiles::dragFile(std::string_view name) {
  std::lock_guard lock(lock_);
  ++drags_;
  return std::filesystem::path(std::string(fakeMarkupDragFolder) + std::to_string(drags_)) / std::string(name);
}

void FakeMarkupFiles::removeDragFile(const std::filesystem::path& file) {
  std::lock_guard lock(lock_);
  // The prefix check leaves a file written anywhere else in the map, even if it is passed here.
  if (file.string().starts_with(fakeMarkupDragFolder)) files_.erase(file);
}

void FakeMarkupFiles::setFailure(std::optional<MarkupStoreError> failure) {
  std::lock_guard lock(lock_);
  failure_ = failure;
}

std::map<std::filesystem::path, std::string> FakeMarkupFiles::files() const {
  std::lock_guard lock(lock_);
  return files_;
}

int FakeMarkupFiles::drags() const {
  std::lock_guard lock(lock_);
  return drags_;
}

}  // namespace quorvel
