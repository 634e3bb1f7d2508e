/*
 * Saves the recordings that an earlier run left unfinished, guided by the journals in the journal
 * folder. recoverAll goes through them one by one, skips the recording now running, and passes on
 * only journals that namesOwnMovie accepts. recoverRecording first settles which file counts, the
 * writer's movie or a copy, and places a finished copy as it is; recoverFromCopy measures the
 * others, cuts them where needed and copies them before placing. A journal is removed once its
 * movie is placed, trashed, deleted or gone, and otherwise waits for a later launch.
 */
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VideoEngine/VideoFiles.h"
#include "VideoEngine/VideoLog.h"
#include "VideoEngine/WindowVideoEngine.h"

namespace quorvel {
namespace {

// An absolute path without "." or ".." anywhere, so that comparing it names what it seems to name.
bool isPlainAbsolute(const std::filesystem::path& path) {
  if (!path.is_absolute()) return false;
  // Iterating a path gives its components, so "/a/../b" is refused for its ".." while a name such
  // as "a..b" passes.
  return std::ranges::none_of(
      path, [](const std::filesystem::path& component) { return component == "." || component == ".."; });
}

std::optional<struct stat> recoveryLinkStatus(const std::filesystem::path& path) {
  auto status = FileSystemCalls::live().linkStatus(path);
  if (!status) return std::nullopt;
  return *status;
}

// Differs from placedVideo in the fixed true, which marks the video as recovered.
SavedVideo recoveredVideo(const VideoJournal& journal, std::filesystem::path placed, double duration, bool wasCut) {
  return SavedVideo{std::move(placed),
                    journal.source,
                    journal.format,
                    journal.startedAt,
                    duration,
                    true,
                    wasCut,
                    journal.id,
                    journal.recordsMicrophone == true};
}

// "2 window recordings and 1 display recording": how many of each kind, in the order first saved.
std::string recoveredKinds(const std::vector<std::string_view>& kinds) {
  std::vector<std::pair<std::string_view, std::size_t>> counts;
  for (const std::string_view kind : kinds) {
    const auto found = std::ranges::find(counts, kind, &std::pair<std::string_view, std::size_t>::first);
    if (found == counts.end()) {
      counts.emplace_back(kind, 1);
    } else {
      ++found->second;
    }
  }
  std::string text;
  for (std::size_t index = 0; index < counts.size(); ++index) {
    // With three kinds, index 1 gives ", " and index 2, the last, gives " and ", as in "2 x, 1 y
    // and 3 z".
    if (index > 0) text += index + 1 == counts.size() ? " and " : ", ";
    const auto& [kind, count] = counts[index];
    text += std::to_string(count) + " " + std::string(kind) + (count == 1 ? "" : "s");
  }
  return text;
}

}  // namespace

Task<std::vector<SavedVideo>> WindowVideoEngine::recoverAll() {
  if (recoveryDone_) co_return std::vector<SavedVideo>{};
  // Set before the first wait, so a second call that comes in meanwhile returns empty instead of
  // working on the same files.
  recoveryDone_ = true;
  // A recording may have started before recovery, and its journal lies in the same folder while
  // its writer is still at work. There is no wait between this read and the listing, so a
  // recording that starts later is not in the list.
  const std::optional<Uuid> running = current_ ? std::optional<Uuid>(current_->id) : std::nullopt;

  std::vector<SavedVideo> saved;
  std::vector<std::string_view> savedKinds;
  int untrusted = 0;
  std::vector<VideoJournal> listed = VideoFiles::journals(journalFolder_);
  for (VideoJournal& journal : listed) {
    if (journal.id == running) continue;
    if (!namesOwnMovie(journal)) {
      ++untrusted;
      continue;
    }
    // Read before the journal is moved into the task below.
    const std::string_view kind = loggedRecording(journal.source);
    Task<std::optional<SavedVideo>> recovering = recoverRecording(std::move(journal));
    std::optional<SavedVideo> video = co_await std::move(recovering);
    if (!video) continue;
    saved.push_back(*video);
    savedKinds.push_back(kind);
    if (environment_.library) {
      Task<void> handing = environment_.library->videoSaved(std::move(*video));
      co_await std::move(handing);
    }
  }
  if (untrusted > 0) {
    videoLog()->warn("left {} recording journals alone: they name no movie of their own", untrusted);
  }
  if (!saved.empty()) {
    // Only lastSaved changes, so the progress of a recording that is running now stays untouched.
    snapshot_.lastSaved = saved.back();
    publish();
    videoLog()->info("saved {} an earlier run left unfinished", recoveredKinds(savedKinds));
  }
  co_return saved;
}

// Recovery deletes and moves the file a journal names, so the path must match exactly what the
// engine itself would have written: directly in the library's video folder, with the prefix, the
// journal's own id, an optional known word and the extension. For the extension "mp4" that is the
// stem plus ".mp4", or the stem, "-", one of the three words and ".mp4".
bool WindowVideoEngine::namesOwnMovie(const VideoJournal& journal) const {
  const std::filesystem::path& root = journal.libraryRoot;
  const std::filesystem::path& movie = journal.temporaryPath;
  if (!isPlainAbsolute(root) || !isPlainAbsolute(movie)) return false;
  const std::filesystem::path folder = root / VideoFiles::folderName;
  if (movie.parent_path() != folder) return false;
  const std::string stem = VideoFiles::temporaryPrefix() + journal.id.text();
  const std::string extension = "." + environment_.fileExtension;
  const std::string name = movie.filename().string();
  const bool ownName = std::ranges::any_of(
      std::initializer_list<std::string_view>{"", VideoJournal::keptCopy, VideoJournal::finishedCopyWord,
                                              VideoJournal::recoveredCopy},
      [&](std::string_view word) { return name == stem + (word.empty() ? "" : "-" + std::string(word)) + extension; });
  if (!ownName) return false;
  // A disk that is not mounted leaves nothing to see: the journal then waits, as recovery says.
  if (const auto folderStatus = recoveryLinkStatus(folder); folderStatus && !S_ISDIR(folderStatus->st_mode)) {
    return false;
  }
  const auto movieStatus = recoveryLinkStatus(movie);
  // A movie that is not there passes too; recoverRecording then decides whether the journal waits
  // or goes.
  return !movieStatus || S_ISREG(movieStatus->st_mode);
}

Task<std::optional<SavedVideo>> WindowVideoEngine::recoverRecording(VideoJournal journal) {
  // Must come before the check for the movie: with the library folder away, the movie would look
  // deleted and its journal would be removed.
  if (!VideoFiles::folderExists(journal.libraryRoot)) {
    videoLog()->info("an unfinished {} waits for its library folder", loggedRecording(journal.source));
    co_return std::nullopt;
  }
  const std::filesystem::path original = journal.originalURL();
  if (journal.finishedCopy == true && original != journal.temporaryPath) {
    // The writer's own file goes only once the copy that replaces it is known to play.
    if (VideoFiles::exists(journal.temporaryPath) && VideoFiles::exists(original)) {
      Task<std::optional<double>> measuring = environment_.playableDuration(journal.temporaryPath);
      const std::optional<double> copyLength = co_await std::move(measuring);
      if (!copyLength) {
        // The copy does not play, so the journal goes back to the writer's file, and only then is
        // the copy deleted. If the rewrite fails, both files stay. A protectedCutAt in the journal
        // is carried over, so the cut is made again from the original.
        VideoJournal fromOriginal = journal;
        fromOriginal.temporaryPath = original;
        fromOriginal.finishedCopy.reset();
        if (!rewriteJournal(fromOriginal)) co_return std::nullopt;
        VideoFiles::removeOwnFile(journal.temporaryPath);
        journal = std::move(fromOriginal);
      } else {
        VideoFiles::removeOwnFile(original);
      }
    } else {
      VideoFiles::removeOwnFile(original);
    }
  } else {
    // finishByCopy makes its copy before the journal names it. A crash in between leaves a copy
    // that nothing refers to, and recovery makes its own.
    VideoFiles::removeOwnFile(journal.copyURL(VideoJournal::finishedCopyWord));
  }

  const std::filesystem::path movie = journal.temporaryPath;
  if (!VideoFiles::exists(movie)) {
    VideoFiles::removeJournal(journal.id, journalFolder_);
    co_return std::nullopt;
  }
  const std::string name = placedName(journal);
  // The exact comparison works because protectedCut gives a literal 0.0 when there is no real
  // picture. An unset cut is not equal to 0.0 and goes on.
  if (journal.protectedCutAt == 0.0) {
    VideoFiles::removeOwnFile(movie);
    VideoFiles::removeJournal(journal.id, journalFolder_);
    co_return std::nullopt;
  }
  if (journal.finishedCopy == true) {
    auto placed = environment_.place(movie, journal.libraryRoot, name);
    if (!placed) {
      videoLog()->error("an unfinished {} could not be placed", loggedRecording(journal.source));
      co_return std::nullopt;
    }
    VideoFiles::removeJournal(journal.id, journalFolder_);
    Task<std::optional<double>> measuring = environment_.playableDuration(*placed);
    const std::optional<double> length = co_await std::move(measuring);
    // When the placed movie cannot be measured, the cut point stands in for its length, or 0
    // without a cut.
    const double duration = length ? *length : journal.protectedCutAt.value_or(0.0);
    co_return recoveredVideo(journal, std::move(*placed), duration, journal.protectedCutAt.has_value());
  }
  Task<std::optional<SavedVideo>> copying = recoverFromCopy(std::move(journal), name);
  co_return co_await std::move(copying);
}

// Expects a journal that names an unfinished movie in an existing library folder. The end of the
// copy comes from the cut in the journal, from a replay of the movie, or is left open to take all
// of it.
Task<std::optional<SavedVideo>> WindowVideoEngine::recoverFromCopy(VideoJournal journal, std::string name) {
  const std::filesystem::path movie = journal.temporaryPath;
  Task<std::optional<double>> measuring = environment_.playableDuration(movie);
  const std::optional<double> length = co_await std::move(measuring);
  if (!length) {
    // The journal goes only when the movie has reached the Trash; otherwise a later launch finds
    // both again.
    if (environment_.trash->trash(movie)) {
      VideoFiles::removeJournal(journal.id, journalFolder_);
    } else {
      videoLog()->error("an unreadable unfinished recording could not go to the Trash");
    }
    co_return std::nullopt;
  }

  std::optional<double> upTo;
  if (journal.protectedCutAt) {
    // A crash can leave the movie shorter than the planned cut: with 8.2 s on disk and a cut at
    // 12.5 the copy ends at 8.2.
    upTo = std::min(*length, *journal.protectedCutAt);
  } else if (!journal.source.display) {
    // The journal holds no cut, yet the run may have ended before a detection was written down, so
    // the movie itself is checked with the monitor's settings. Display recordings skip this.
    Task<std::optional<ProtectedContentMonitor::Detection>> replaying =
        environment_.replay(movie, environment_.monitor);
    const auto detection = co_await std::move(replaying);
    if (detection) {
      const double keep = protectedCut(*detection);
      videoLog()->info("an unfinished {} ends in a protected picture: keeping {} s ({})",
                       loggedRecording(journal.source), static_cast<long>(keep), detection->reason);
      journal.protectedCutAt = keep;
      // Saved before the copy starts, so that a later launch can use the cut directly. If this
      // write fails, that launch replays the movie again.
      rewriteJournal(journal);
      if (keep <= 0) {
        VideoFiles::removeOwnFile(movie);
        VideoFiles::removeJournal(journal.id, journalFolder_);
        co_return std::nullopt;
      }
      upTo = std::min(*length, keep);
    }
  }

  const std::filesystem::path copy = journal.copyURL(VideoJournal::recoveredCopy);
  Task<Expected<void, VideoFileError>> copyingMovie = copyDurably(movie, copy, upTo);
  const auto copied = co_await std::move(copyingMovie);
  if (!copied) {
    videoLog()->error("an unfinished {} could not be saved", loggedRecording(journal.source));
    co_return std::nullopt;
  }
  VideoJournal named = journal;
  named.temporaryPath = copy;
  // Takes the shortened value, not the planned one. If placing fails, the next launch reads it
  // from the journal to mark the video as cut.
  named.protectedCutAt = upTo;
  named.finishedCopy = true;
  // As long as the journal names the unfinished movie, that movie stays.
  const bool rewritten = rewriteJournal(named);
  if (rewritten) VideoFiles::removeOwnFile(movie);

  auto placed = environment_.place(copy, journal.libraryRoot, name);
  if (!placed) {
    videoLog()->error("an unfinished {} could not be placed", loggedRecording(journal.source));
    // Without the rewrite the journal still leads to the unfinished movie, and the next launch
    // makes a new copy. With it, the copy stays and only has to be placed.
    if (!rewritten) VideoFiles::removeOwnFile(copy);
    co_return std::nullopt;
  }
  if (!rewritten) VideoFiles::removeOwnFile(movie);
  VideoFiles::removeJournal(journal.id, journalFolder_);
  Task<std::optional<double>> measuringPlaced = environment_.playableDuration(*placed);
  const std::optional<double> placedLength = co_await std::move(measuringPlaced);
  double duration = placedLength ? *placedLength : upTo.value_or(0.0);
  // Covers a placed movie that reports no length or zero: without a cut and with 31.5 s measured
  // before copying, the 0 from the line above becomes 31.5.
  if (duration <= 0) duration = upTo ? *upTo : *length;
  co_return recoveredVideo(journal, std::move(*placed), duration, upTo.has_value());
}

}  // namespace quorvel
