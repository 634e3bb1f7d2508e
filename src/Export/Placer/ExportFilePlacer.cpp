/*
 * Takes an export from its hidden working name to its final one, with file changes made through
 * the injected calls. A caller stages a name, writes the file there, then either places or
 * discards it; both of these end the journal entry that staging began. Placing first tries the
 * agreed replacement, and otherwise walks through numbered names and ways of placing until one
 * attempt succeeds or fails for good. Failed placements delete the file before the error is
 * returned.
 */
#include "Export/Placer/ExportFilePlacer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <string>
#include <system_error>
#include <utility>

#include "Export/Plan/ExportFileNames.h"
#include "Library/ExportLeftovers.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {
namespace {

constexpr mode_t placerFolderMode = 0777;
constexpr mode_t placerPlaceholderMode = 0644;

// The path as written, made lexically normal, without trailing "/" (the root stays "/").
std::string placerComparablePath(const std::filesystem::path& path) {
  // Compares by text alone, without asking the disk. "/a/./b/" normalises to "/a/b/", and dropping
  // the slash makes it equal to "/a/b".
  std::string text = path.lexically_normal().native();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

ExportFilePlacer::ExportFilePlacer(ProductIdentity identity, std::vector<Placement> placements,
                                   const FileSystemCalls& calls)
    : identity(std::move(identity)), placements(std::move(placements)), calls_(&calls) {}

Expected<void, ExportError> ExportFilePlacer::prepare(const std::filesystem::path& folder) const {
  const auto made = calls_->makeFolders(folder, placerFolderMode);
  if (made) return {};
  // Only this kind is kept apart; whatever else the code maps to is reported as folderUnavailable.
  if (ExportError::fromPosixCode(made.error()).kind == ExportError::Kind::folderNotWritable) {
    return unexpected(ExportError::of(ExportError::Kind::folderNotWritable));
  }
  return unexpected(ExportError::of(ExportError::Kind::folderUnavailable));
}

ExportStagedFile ExportFilePlacer::stage(const std::filesystem::path& folder, std::string_view fileExtension) const {
  ExportStagedFile staged{hiddenFile(folder, fileExtension)};
  // Journalled before anything is written under the name, so no moment exists in which the file is
  // on disk but unknown to the sweep.
  ExportLeftovers::begin(staged.url);
  return staged;
}

std::filesystem::path ExportFilePlacer::hiddenFile(const std::filesystem::path& folder,
                                                   std::string_view fileExtension) const {
  // The random identifier keeps exports running at once in the same folder from sharing a name.
  return folder / (identity.hiddenFilePrefix(ProductIdentity::HiddenFileKind::exportKind()) + Uuid::random().text() +
                   "." + std::string(fileExtension));
}

bool ExportFilePlacer::isHiddenExport(const std::filesystem::path& file) const {
  return file.filename().native().starts_with(identity.hiddenFilePrefix(ProductIdentity::HiddenFileKind::exportKind()));
}

Expected<std::filesystem::path, ExportError> ExportFilePlacer::place(
    const ExportStagedFile& staged, const std::filesystem::path& folder, std::string_view baseName,
    std::string_view fileExtension, const std::optional<std::filesystem::path>& replacing,
    const std::optional<std::filesystem::path>& keeping) const {
  auto placed = placeFile(staged.url, folder, baseName, fileExtension, replacing, keeping, false);
  // Ended only after placeFile has returned, on success and failure alike; ended earlier, a crash
  // during placing would leave a hidden file with no entry.
  ExportLeftovers::end(staged.url);
  return placed;
}

Expected<std::filesystem::path, ExportError> ExportFilePlacer::placeFile(
    const std::filesystem::path& file, const std::optional<std::filesystem::path>& folder, std::string_view baseName,
    std::string_view fileExtension, const std::optional<std::filesystem::path>& replacing,
    const std::optional<std::filesystem::path>& keeping, bool listing) const {
  const std::filesystem::path targetFolder = folder.value_or(file.parent_path());
  // Must come before any rename: side files are found by the file's present name, which is gone
  // once it is placed.
  if (listing) removeLeftovers(file, *calls_);

  // A replacement that is not allowed is no error; the export then goes under a free name. Once it
  // is allowed, a failed rename is final and no free name is tried.
  if (replacing && mayReplace(*replacing, targetFolder, keeping)) {
    if (const auto moved = calls_->rename(file, *replacing); !moved) {
      remove(file, listing);
      return unexpected(ExportError::fromPosixCode(moved.error()));
    }
    return *replacing;
  }

  // A copy, since ways the volume refuses are struck off for the rest of this call. Name and way
  // advance separately: a taken name moves the counter and keeps the way, an unsupported way is
  // dropped and the same name tried again. With "Clip.gif" and "Clip (2).gif" present, two
  // attempts report taken and the third places "Clip (3).gif".
  std::vector<Placement> remaining = placements;
  std::int64_t counter = 1;
  while (counter <= maximumCounter) {
    // Also reached at once when the placer was made with no placements.
    if (remaining.empty()) {
      remove(file, listing);
      return unexpected(ExportError::failed(ENOTSUP));
    }
    const std::filesystem::path target = targetFolder / ExportFileNames::fileName(baseName, counter, fileExtension);
    const AttemptResult result = attempt(remaining.front(), file, target);
    switch (result.attempt) {
      case Attempt::placed:
        return target;
      case Attempt::taken:
        ++counter;
        break;
      case Attempt::unsupported:
        remaining.erase(remaining.begin());
        break;
      case Attempt::failed:
        remove(file, listing);
        return unexpected(ExportError::fromPosixCode(result.error));
    }
  }
  remove(file, listing);
  return unexpected(ExportError::of(ExportError::Kind::noFreeName));
}

ExportFilePlacer::AttemptResult ExportFilePlacer::attempt(Placement placement, const std::filesystem::path& file,
                                                          const std::filesystem::path& target) const {
  // EEXIST means a taken name whichever way was tried. The listed codes mean that this way does
  // not work here, so the next one gets its turn; other codes end the placing.
  const auto outcome = [](int error, std::initializer_list<int> unsupported) -> AttemptResult {
    if (error == EEXIST) return {Attempt::taken, error};
    if (std::find(unsupported.begin(), unsupported.end(), error) != unsupported.end()) {
      return {Attempt::unsupported, error};
    }
    return {Attempt::failed, error};
  };
  switch (placement) {
    case Placement::exclusiveRename: {
      const auto renamed = calls_->renameExclusive(file, target);
      if (renamed) return {};
      return outcome(renamed.error(), {EINVAL, ENOTSUP, ENOSYS});
    }
    // A hard link fails when the target exists, so it claims the name and publishes the complete
    // file in one step. From then on the export counts as placed, and the result of removing the
    // staged name is ignored.
    case Placement::link: {
      const auto linked = calls_->link(file, target);
      if (!linked) return outcome(linked.error(), {EPERM, EMLINK, ENOTSUP});
      (void)calls_->unlink(file);
      return {};
    }
    // The exclusive create claims the name, so the plain rename that follows overwrites only this
    // call's own empty placeholder. No code counts as unsupported here: anything but EEXIST ends
    // the placing.
    case Placement::exclusiveCreate: {
      auto placeholder = calls_->createExclusive(target, placerPlaceholderMode);
      if (!placeholder) return outcome(placeholder.error(), {});
      (void)placeholder->close();
      // Without removing the placeholder, a failed rename would leave an empty file under the
      // export's final name.
      if (const auto moved = calls_->rename(file, target); !moved) {
        (void)calls_->unlink(target);
        return {Attempt::failed, moved.error()};
      }
      return {};
    }
  }
  return {Attempt::failed, EINVAL};
}

bool ExportFilePlacer::mayReplace(const std::filesystem::path& replaced, const std::filesystem::path& folder,
                                  const std::optional<std::filesystem::path>& keeping) const {
  // A file agreed to in another folder is refused, for example after the destination changed.
  if (placerComparablePath(replaced.parent_path()) != placerComparablePath(folder)) return false;
  const auto status = calls_->linkStatus(replaced);
  if (!status || !S_ISREG(status->st_mode)) return false;
  if (!keeping) return true;
  const auto kept = calls_->linkStatus(*keeping);
  // Device and inode identify the file itself, so the recording is recognised under another
  // spelling or through a hard link. A recording that has no status does not block the
  // replacement.
  return !kept || kept->st_dev != status->st_dev || kept->st_ino != status->st_ino;
}

void ExportFilePlacer::remove(const std::filesystem::path& file, bool listing) const {
  // Results are ignored so that the caller reports the error that stopped the placing, not one
  // from cleaning up.
  if (listing) removeLeftovers(file, *calls_);
  (void)calls_->unlink(file);
}

void ExportFilePlacer::discard(const ExportStagedFile& staged) const {
  (void)calls_->unlink(staged.url);
  // Ended after the unlink, so a crash between the two still leaves the entry for the sweep.
  ExportLeftovers::end(staged.url);
}

void ExportFilePlacer::discardFile(const std::filesystem::path& file) const {
  // Unlike discard, this takes any path, so the file itself is unlinked only under a hidden export
  // name.
  removeLeftovers(file, *calls_);
  if (ExportLeftovers::isHiddenExportName(file.filename().native())) (void)calls_->unlink(file);
}

void ExportFilePlacer::removeLeftovers(const std::filesystem::path& file, const FileSystemCalls& calls) {
  const std::string name = file.filename().native();
  // A person's file named like the start of others ("Clip" and "Clip notes.txt") is no export's.
  if (name.empty() || !ExportLeftovers::isHiddenExportName(name)) return;
  std::error_code error;
  // An unreadable folder, or an error while stepping, ends the loop quietly with the remaining
  // entries left in place.
  for (std::filesystem::directory_iterator entry(file.parent_path(), error);
       !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    const std::string entryName = entry->path().filename().native();
    if (entryName != name && entryName.starts_with(name)) (void)calls.unlink(entry->path());
  }
}

}  // namespace quorvel
