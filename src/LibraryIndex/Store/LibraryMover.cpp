/*
 * Carries out a library move as one pass over a sorted list of relative paths. The move method
 * makes the checks that can refuse, then a Run clears old temporaries, lists the files and takes
 * them one at a time, by rename on one volume or by a verified copy across two. The Run's report
 * grows with each finished file, and errors raised on the way take their count from it. The first
 * error ends the pass, and files already moved stay at the destination.
 */
#include "LibraryIndex/Store/LibraryMover.h"

#include <system_error>
#include <utility>

#include "Library/NumberedName.h"
#include "LibraryIndex/Items/LibraryFolders.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view temporaryExtension = ".part";

// Absolute, without "." and "..", links resolved as far as the path exists.
fs::path canonicalOf(const fs::path& path) {
  // Each failure falls back to the best form reached so far: the path merely tidied when it cannot
  // be made absolute, or the absolute path when its links cannot be resolved.
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error).lexically_normal();
  if (error) return path.lexically_normal();
  fs::path canonical = fs::weakly_canonical(absolute, error);
  if (error) return absolute;
  // A trailing separator leaves an empty file name: "/a/b/" becomes "/a/b" here. The root "/" has
  // no relative part and is left as it is.
  if (canonical.has_relative_path() && !canonical.has_filename()) canonical = canonical.parent_path();
  return canonical;
}

// "2024/shot.png" gives "shot.png", and a name without a slash is returned whole.
std::string lastComponent(const std::string& relative) {
  const std::size_t slash = relative.rfind('/');
  return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

}  // namespace

// One move under way: the folders, the file operations and the report so far.
struct LibraryMover::Run {
  // Both references borrow from the mover. A Run is a local of the move method, so it does not
  // outlive them.
  LibraryMoveFiles& files;
  const std::string& temporaryPrefix;
  fs::path source;
  fs::path destination;
  LibraryMoveReport report;

  // Reads the count at the moment of failure: an error on the fourth file, after three finished,
  // reports 3.
  LibraryMoveError failure(const PosixError& error) const {
    return LibraryMoveError::failed(error.errorNumber, report.movedFiles);
  }

  // Temporaries an earlier move left in the destination.
  Expected<void, LibraryMoveError> clearLeftovers() {
    const auto present = files.files(destination);
    if (!present) return unexpected(failure(present.error()));
    for (const std::string& relative : *present) {
      const std::string name = lastComponent(relative);
      // Both ends of the name must match before anything is deleted, so a file that shares only
      // the prefix or only the extension is kept.
      if (!name.starts_with(temporaryPrefix) || !name.ends_with(temporaryExtension)) continue;
      if (auto removed = files.remove(destination / relative); !removed) return unexpected(failure(removed.error()));
    }
    return {};
  }

  // Temporaries sitting in the source are neither moved nor deleted.
  Expected<std::vector<std::string>, LibraryMoveError> filesToMove() {
    auto listed = files.files(source);
    if (!listed) return unexpected(failure(listed.error()));
    std::erase_if(*listed,
                  [&](const std::string& relative) { return lastComponent(relative).starts_with(temporaryPrefix); });
    return std::move(*listed);
  }

  // Needed only when copying, because each source file stays until its copy is complete. An exact
  // fit passes: 500 bytes needed with 500 free goes on, with 499 free it is refused. When the free
  // space is unknown the move goes ahead, and a full disk then shows up as a failed file
  // operation.
  Expected<void, LibraryMoveError> checkSpace(const std::vector<std::string>& relatives) {
    std::int64_t needed = 0;
    for (const std::string& relative : relatives) {
      const auto size = files.size(source / relative);
      if (!size) return unexpected(failure(size.error()));
      needed += *size;
    }
    const auto available = files.availableBytes(destination);
    if (available && *available < needed) return unexpected(LibraryMoveError::notEnoughSpace(needed, *available));
    return {};
  }

  // The first free "name (n).ext" beside the taken name, n from 2.
  fs::path freeName(const fs::path& taken) {
    // Every candidate is built from the original name, so after "a (2).png" comes "a (3).png" and
    // not "a (2) (2).png".
    const std::string name = taken.filename().string();
    for (int number = 2;; ++number) {
      fs::path candidate = taken.parent_path() / numberedName(name, number);
      if (!files.exists(candidate)) return candidate;
    }
  }

  // Reads both files in full, so callers compare the sizes first and come here only when these
  // agree.
  Expected<bool, LibraryMoveError> sameDigests(const fs::path& first, const fs::path& second) {
    const auto one = files.digest(first);
    if (!one) return unexpected(failure(one.error()));
    const auto other = files.digest(second);
    if (!other) return unexpected(failure(other.error()));
    return *one == *other;
  }

  // Called only once the file is complete at the destination and gone from the source, so an
  // error's count never includes a file that is half done.
  void count(std::int64_t size) {
    report.movedFiles += 1;
    report.movedBytes += size;
  }

  Expected<void, LibraryMoveError> moveFile(const std::string& relative, bool sameVolume) {
    const fs::path from = source / relative;
    fs::path to = destination / relative;
    // Read before anything moves: after a rename nothing is left at the old path to measure, and
    // copyAcross checks its copy against this figure.
    const auto size = files.size(from);
    if (!size) return unexpected(failure(size.error()));
    if (auto made = files.createFolder(to.parent_path()); !made) return unexpected(failure(made.error()));

    // The name is taken. The same size and digest mean the file has already arrived and only the
    // source is left to delete. A different size, or the same size with other contents, sends the
    // arriving file to a numbered name.
    if (files.exists(to)) {
      const auto sizeThere = files.size(to);
      if (!sizeThere) return unexpected(failure(sizeThere.error()));
      if (*sizeThere == *size) {
        const auto same = sameDigests(to, from);
        if (!same) return unexpected(same.error());
        if (*same) return finishAlreadyCopied(from, to, *size);
      }
      to = freeName(to);
      report.renamed += 1;
    }

    if (sameVolume) {
      if (auto renamed = files.rename(from, to); !renamed) return unexpected(failure(renamed.error()));
      count(*size);
      return {};
    }
    return copyAcross(from, to, *size);
  }

  // The file found may be the result of a move that stopped before its last steps. Its data and
  // its folder entry are therefore forced to disk before the source, the only other copy, is
  // deleted.
  Expected<void, LibraryMoveError> finishAlreadyCopied(const fs::path& from, const fs::path& to, std::int64_t size) {
    if (auto flushed = files.flush(to); !flushed) return unexpected(failure(flushed.error()));
    if (auto settled = files.settle(to.parent_path()); !settled) return unexpected(failure(settled.error()));
    if (auto removed = files.remove(from); !removed) return unexpected(failure(removed.error()));
    count(size);
    report.foundAlreadyCopied += 1;
    return {};
  }

  // The final name appears only after the copy has been verified. An interruption before that
  // leaves the source whole and at most a temporary, which clearLeftovers recognises by its name.
  Expected<void, LibraryMoveError> copyAcross(const fs::path& from, const fs::path& to, std::int64_t size) {
    // The temporary sits in the target's own folder, so the closing rename stays within one file
    // system. The random part keeps its name from meeting another.
    const fs::path temporary =
        to.parent_path() / (temporaryPrefix + Uuid::random().text() + std::string(temporaryExtension));
    if (auto copied = files.copy(from, temporary); !copied) return unexpected(failure(copied.error()));
    // The source stays whole, so a temporary that did not make it is only clutter.
    const auto discarded = [&](const PosixError& error) {
      files.remove(temporary);
      return unexpected(failure(error));
    };
    if (auto flushed = files.flush(temporary); !flushed) return discarded(flushed.error());
    const auto copiedSize = files.size(temporary);
    if (!copiedSize) return discarded(copiedSize.error());
    bool verified = *copiedSize == size;
    // A wrong size already settles the matter, so the digests are read only when the sizes agree.
    if (verified) {
      const auto same = sameDigests(temporary, from);
      // The error here is already a LibraryMoveError, while `discarded` takes a PosixError, so the
      // clean-up is written out.
      if (!same) {
        files.remove(temporary);
        return unexpected(same.error());
      }
      verified = *same;
    }
    if (!verified) {
      files.remove(temporary);
      return unexpected(LibraryMoveError::copyNotVerified(report.movedFiles));
    }
    // From here on the temporary no longer exists under its own name, so later failures have
    // nothing to discard. They leave a complete file in both places, because the source goes only
    // after the folder entry has been settled.
    if (auto renamed = files.rename(temporary, to); !renamed) return discarded(renamed.error());
    if (auto settled = files.settle(to.parent_path()); !settled) return unexpected(failure(settled.error()));
    if (auto removed = files.remove(from); !removed) return unexpected(failure(removed.error()));
    count(size);
    return {};
  }
};

// The stem is copied into the prefix, so the view need only last for this call. Both callables and
// `files` must be set, since the move uses them unchecked; only its progress callback may be
// empty.
LibraryMover::LibraryMover(std::string_view hiddenFileStem, std::function<bool()> isRecording,
                           std::function<bool(const fs::path&)> unfinishedRecording,
                           std::shared_ptr<LibraryMoveFiles> files)
    : files_(std::move(files)),
      isRecording_(std::move(isRecording)),
      unfinishedRecording_(std::move(unfinishedRecording)),
      temporaryPrefix_(std::string(hiddenFileStem) + "move-") {}

Expected<LibraryMoveReport, LibraryMoveError> LibraryMover::move(const fs::path& source, const fs::path& destination,
                                                                 const Progress& progress) const {
  // Both folders are resolved before they are compared, so an overlap hidden behind a link or ".."
  // is still seen.
  Run run{*files_, temporaryPrefix_, canonicalOf(source), canonicalOf(destination), {}};
  if (!files_->exists(run.source)) return unexpected(LibraryMoveError::sourceMissing());
  const std::string sourceRoot = LibraryFolders::rootPath(run.source);
  const std::string destinationRoot = LibraryFolders::rootPath(run.destination);
  // Testing both directions catches a destination inside the source as well as the reverse; equal
  // roots satisfy both tests.
  if (sourceRoot.starts_with(destinationRoot) || destinationRoot.starts_with(sourceRoot)) {
    return unexpected(LibraryMoveError::foldersOverlap());
  }
  // The refusals come before createFolder, so a refused move leaves no new folder behind.
  if (isRecording_()) return unexpected(LibraryMoveError::recordingInProgress(0));
  if (unfinishedRecording_(run.source)) return unexpected(LibraryMoveError::recordingUnfinished());

  if (auto made = files_->createFolder(run.destination); !made) return unexpected(run.failure(made.error()));
  if (auto cleared = run.clearLeftovers(); !cleared) return unexpected(cleared.error());
  const auto relatives = run.filesToMove();
  if (!relatives) return unexpected(relatives.error());
  // Also false when a volume cannot be read. The move then takes the copying path, which does not
  // depend on the two folders sharing a volume.
  const bool sameVolume = files_->sameVolume(run.source, run.destination);
  if (!sameVolume) {
    if (auto fits = run.checkSpace(*relatives); !fits) return unexpected(fits.error());
  }

  const auto total = static_cast<std::int64_t>(relatives->size());
  // With three files, progress receives (1, 3), (2, 3) and (3, 3). An empty source gives no
  // progress call and a report of zeros.
  for (std::int64_t index = 0; index < total; ++index) {
    // Asked again each time because a recording can start during a long move. The file before this
    // one is complete by now, so stopping here leaves nothing half done.
    if (isRecording_()) return unexpected(LibraryMoveError::recordingInProgress(run.report.movedFiles));
    if (auto moved = run.moveFile((*relatives)[static_cast<std::size_t>(index)], sameVolume); !moved) {
      return unexpected(moved.error());
    }
    if (progress) progress(index + 1, total);
  }
  files_->removeEmptyFolders(run.source);
  return run.report;
}

}  // namespace quorvel
