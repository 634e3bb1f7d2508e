/*
 * Keeps one JSON file per recording in a folder. writeJournal() prepares the text under a hidden
 * name and renames it to the one journalURL() gives; journals() skips hidden names and accepts
 * only files whose name and content carry the same identifier. Writing and listing therefore
 * depend on the same naming rule, and a change to one has to be made in the other.
 */
#include <algorithm>
#include <system_error>

#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/Files/FileSystemCalls.h"
#include "QuorvelCore/PosixHelpers.h"
#include "VideoEngine/VideoFiles.h"

namespace quorvel::VideoFiles {
namespace {

constexpr std::string_view journalExtension = ".json";
constexpr mode_t journalFolderMode = 0700;
constexpr mode_t journalFileMode = 0600;

VideoFileError journalFileError(int errorNumber) { return VideoFileError{PosixError{errorNumber}.reason()}; }

// The journal a listed name promises, read only when the name is exactly "<upper-case identifier>.json".
std::optional<VideoJournal> listedJournal(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  if (!name.ends_with(journalExtension)) return std::nullopt;
  const auto id = Uuid::parse(std::string_view(name).substr(0, name.size() - journalExtension.size()));
  // Comparing with the identifier's own text refuses other spellings that parse, such as lower
  // case, so one recording has one possible file name.
  if (!id || name != id->text() + std::string(journalExtension)) return std::nullopt;
  const auto text = BoundedFileRead::wholeFile(file, maximumJournalBytes);
  if (!text) return std::nullopt;
  auto journal = VideoJournal::decoded(*text);
  // A journal copied or renamed to another identifier's name is skipped.
  if (!journal || journal->id != *id) return std::nullopt;
  return journal;
}

}  // namespace

std::filesystem::path journalURL(const Uuid& id, const std::filesystem::path& folder) {
  return folder / (id.text() + std::string(journalExtension));
}

// Until the rename succeeds, an earlier journal of the recording stays untouched. If only the
// folder flush fails, an error is returned although the new journal already stands under its name.
Expected<void, VideoFileError> writeJournal(const VideoJournal& journal, const std::filesystem::path& folder,
                                            const FileSystemCalls& calls) {
  const auto text = journal.encoded();
  if (!text) return unexpected(VideoFileError{text.error().reason()});
  if (auto made = calls.makeFolders(folder, journalFolderMode); !made)
    return unexpected(journalFileError(made.error()));

  // Hidden, so that a listing never reads a journal half written.
  const std::filesystem::path aside = folder / ("." + journal.id.text() + "-" + Uuid::random().text());
  // Exclusive creation never reuses an existing file, and the random part of the name keeps two
  // writes of the same journal apart.
  auto file = calls.createExclusive(aside, journalFileMode);
  if (!file) return unexpected(journalFileError(file.error()));
  auto written = file->writeAll(*text);
  // The content is flushed before the rename; otherwise a power cut could leave the final name
  // pointing at incomplete text.
  if (written) written = calls.syncFile(aside);
  if (written) written = file->close();
  if (written) written = calls.rename(aside, journalURL(journal.id, folder));
  // Each step runs only if the one before succeeded, so the first error arrives here and the
  // hidden file is removed.
  if (!written) {
    (void)calls.unlink(aside);
    return unexpected(journalFileError(written.error()));
  }
  // The rename is the promise; losing it in a power cut would lose the journal.
  if (auto synced = calls.syncFolder(folder); !synced) return unexpected(journalFileError(synced.error()));
  return {};
}

void removeJournal(const Uuid& id, const std::filesystem::path& folder) {
  (void)FileSystemCalls::live().unlink(journalURL(id, folder));
}

std::vector<VideoJournal> journals(const std::filesystem::path& folder) {
  std::vector<VideoJournal> found;
  std::error_code listing;
  // With the error code, a failed listing ends the loop instead of throwing; journals found before
  // that are kept.
  for (std::filesystem::directory_iterator entry(folder, listing), end; !listing && entry != end;
       entry.increment(listing)) {
    if (entry->path().filename().string().starts_with('.')) continue;
    if (auto journal = listedJournal(entry->path())) found.push_back(std::move(*journal));
  }
  // Start times are whole seconds, so ties can happen, and the stable sort leaves them in listing
  // order.
  std::ranges::stable_sort(found, {}, &VideoJournal::startedAt);
  return found;
}

}  // namespace quorvel::VideoFiles
