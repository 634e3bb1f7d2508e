/*
 * Keeps an observed map of the switches beside the stored ones, and hands folders to the file
 * viewer. A changed switch is stored first, then shown through the map; turning one on starts the
 * reading last, when the switch is already stored.
 */
#include "ProductUI/Models/Settings/LibrarySettingsModel.h"

#include <utility>

#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

LibrarySettingsModel::LibrarySettingsModel(Executor& mainExecutor, std::shared_ptr<LibraryIndexingSwitching> switching,
                                           std::function<LibraryFolders()> folders,
                                           std::shared_ptr<LibraryFileRevealing> revealer,
                                           std::function<Task<void>()> readMissing)
    : main_(mainExecutor),
      switching_(std::move(switching)),
      locate_(std::move(folders)),
      revealer_(std::move(revealer)),
      readMissing_(std::move(readMissing)) {
  std::map<UnderstandingJobKind, bool> states;
  for (const UnderstandingJobKind kind : kinds) states[kind] = switching_->isIndexingOn(kind);
  states_.set(std::move(states));
}

bool LibrarySettingsModel::isOn(UnderstandingJobKind kind) const {
  const auto found = states_.get().find(kind);
  return found == states_.get().end() || found->second;
}

void LibrarySettingsModel::set(UnderstandingJobKind kind, bool on) {
  // A kind without an entry counts as on, so turning it on here does nothing.
  if (isOn(kind) == on) return;
  switching_->setIndexing(on, kind);
  std::map<UnderstandingJobKind, bool> states = states_.get();
  states[kind] = on;
  states_.set(std::move(states));
  if (on) spawn(main_, readMissing_);
}

std::filesystem::path LibrarySettingsModel::folder(LibraryFolder folder) const {
  const LibraryFolders folders = locate_();
  return folder == LibraryFolder::pictures ? folders.pictures() : folders.movies();
}

std::string LibrarySettingsModel::path(LibraryFolder which, const std::string& home) const {
  std::string path = folder(which).native();
  // The size test keeps a bare "/" from becoming empty.
  if (path.size() >= 2 && path.back() == '/') path.pop_back();
  if (home.empty() || home == "/") return path;
  // With home "/home/me", "/home/me/Videos" becomes "~/Videos", while "/home/me2/Videos" stays
  // whole because the byte after the home part is "2".
  if (path == home || (path.starts_with(home) && path[home.size()] == '/')) return "~" + path.substr(home.size());
  return path;
}

void LibrarySettingsModel::showInFinder(LibraryFolder which) {
  revealFailed_.set(false);
  const std::uint64_t asked = ++revealsAsked_;
  revealer_->revealInFileViewer({folder(which)}, [weak = weak_from_this(), asked] {
    const std::shared_ptr<LibrarySettingsModel> self = weak.lock();
    // An answer to ask 1 that comes after ask 2 finds revealsAsked_ at 2 and is ignored.
    if (self && self->revealsAsked_ == asked) self->revealFailed_.set(true);
  });
}

}  // namespace quorvel
