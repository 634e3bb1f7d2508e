#pragma once
// Moves the whole contents of a library folder into another folder: every regular file below it,
// hidden ones (the sidecars) included, keeping its relative path; folders left empty are removed.
//
// Built not to lose a file. It refuses before changing anything when the source is missing, the
// folders overlap, a recording is running, or an unfinished recording keeps files in the source.
// On one volume each file is renamed. Across volumes it first checks that everything fits, then
// copies each file to a hidden temporary beside its final place, flushes it, compares its size and
// SHA-256 with the source, renames it into place, flushes the folder and only then deletes the
// source. It never replaces a file: an identical file already there counts as moved, a different one
// keeps its name and the arriving file takes a numbered name. When it stops part way every file is
// complete in one place or both, and the next move into the same destination clears its temporaries.
//
// Synchronous: run it away from the interface thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "LibraryIndex/Store/LibraryMoveError.h"
#include "LibraryIndex/Store/LibraryMoveFiles.h"
#include "LibraryIndex/Store/LibraryMoveReport.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class LibraryMover {
 public:
  // Files done and files in all, after each file; called on the moving thread.
  using Progress = std::function<void(std::int64_t done, std::int64_t total)>;

  // `isRecording` is asked before the move and before every file; `unfinishedRecording` answers
  // whether a recording not yet completed keeps movie files below a folder. Both may be called from
  // any thread.
  LibraryMover(std::string_view hiddenFileStem, std::function<bool()> isRecording,
               std::function<bool(const std::filesystem::path&)> unfinishedRecording,
               std::shared_ptr<LibraryMoveFiles> files);

  // The hidden-file stem followed by "move-": the start of every temporary file's name.
  const std::string& temporaryPrefix() const { return temporaryPrefix_; }

  Expected<LibraryMoveReport, LibraryMoveError> move(const std::filesystem::path& source,
                                                     const std::filesystem::path& destination,
                                                     const Progress& progress = {}) const;

 private:
  struct Run;

  std::shared_ptr<LibraryMoveFiles> files_;
  std::function<bool()> isRecording_;
  std::function<bool(const std::filesystem::path&)> unfinishedRecording_;
  std::string temporaryPrefix_;
};

}  // namespace quorvel
