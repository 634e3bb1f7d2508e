#pragma once
// The Library pane of the settings: one switch per kind of reading, the two library folders as short
// paths, and showing a folder in the file viewer, telling when nothing could show it. Switching a kind on
// asks the library to read what was left unread; switching it off removes nothing. The switches are read
// once, when the model is made. Main executor only; made shared, so that a late answer of the file viewer
// finds the model gone rather than a dangling one.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "LibraryIndex/Indexer/LibraryIndexingSwitching.h"
#include "LibraryIndex/Items/LibraryFolder.h"
#include "LibraryIndex/Items/LibraryFolders.h"
#include "ProductUI/Models/Library/LibraryFileRevealing.h"
#include "ProductUI/Models/Observation/Observed.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "Understanding/Jobs/UnderstandingJobKind.h"

namespace quorvel {

class LibrarySettingsModel final : public std::enable_shared_from_this<LibrarySettingsModel> {
 public:
  // The kinds with a switch, in display order; the series' text follows the screenshots' switch.
  static constexpr std::array<UnderstandingJobKind, 3> kinds{
      UnderstandingJobKind::shotText, UnderstandingJobKind::transcript, UnderstandingJobKind::screenText};

  LibrarySettingsModel(Executor& mainExecutor, std::shared_ptr<LibraryIndexingSwitching> switching,
                       std::function<LibraryFolders()> folders, std::shared_ptr<LibraryFileRevealing> revealer,
                       std::function<Task<void>()> readMissing);

  Observed<std::map<UnderstandingJobKind, bool>>& states() { return states_; }
  // On when the kind has no switch of its own.
  bool isOn(UnderstandingJobKind kind) const;
  // Stores a changed switch; turning one on starts reading what is missing and returns at once.
  void set(UnderstandingJobKind kind, bool on);

  std::filesystem::path folder(LibraryFolder folder) const;
  // The folder's path with the home folder written "~", compared as bytes; a trailing "/" dropped.
  std::string path(LibraryFolder folder, const std::string& home) const;
  void showInFinder(LibraryFolder folder);
  // Whether nothing showed the folder last asked for; false again at the next showInFinder().
  Observed<bool>& revealFailed() { return revealFailed_; }

 private:
  Executor& main_;
  std::shared_ptr<LibraryIndexingSwitching> switching_;
  std::function<LibraryFolders()> locate_;
  std::shared_ptr<LibraryFileRevealing> revealer_;
  std::function<Task<void>()> readMissing_;
  Observed<std::map<UnderstandingJobKind, bool>> states_;
  Observed<bool> revealFailed_{false};
  // Numbers the asks to show a folder, so that only the last one's failure is told.
  std::uint64_t revealsAsked_ = 0;
};

}  // namespace quorvel
