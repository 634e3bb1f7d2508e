/*
 * Turns a closed movie file into a video in the library, or reports why there is none.
 * placeRecording picks one of three ways: delete a movie with nothing to keep, cut a protected one
 * through placeCut, or place it whole, through finishByCopy where the platform asks for that. The
 * journal on disk is the shared thread: it has to name a file that still exists until the video is
 * placed, so files are removed after the journal has moved on, and the journal goes last. What
 * fails midway is left for recoverAll at a later launch.
 */
#include <utility>

#include "QuorvelCore/PosixHelpers.h"
#include "VideoEngine/VideoFiles.h"
#include "VideoEngine/VideoLog.h"
#include "VideoEngine/WindowVideoEngine.h"

namespace quorvel {
namespace {

std::optional<std::string> stopDetail(const CaptureStopReason& reason) {
  if (reason.kind == CaptureStopReason::Kind::stoppedBySystem) return reason.detail;
  return std::nullopt;
}

// Used when no movie is kept. A stop and a full disk both come out as noPicture, since neither
// explains why nothing was recorded.
VideoRecorderProblem problemWithoutVideo(const WindowVideoEngine::Ending& ending) {
  using Kind = WindowVideoEngine::Ending::Kind;
  switch (ending.kind) {
    case Kind::protectedContent:
      return VideoRecorderProblem::protectedContent(0);
    case Kind::captureEnded:
      return VideoRecorderProblem::captureEnded(false, stopDetail(ending.reason));
    case Kind::writerFailed:
      return VideoRecorderProblem::writerFailed(false, ending.detail);
    case Kind::stop:
    case Kind::diskFull:
      break;
  }
  return VideoRecorderProblem::noPicture();
}

// None means a plain success. The reason for the ending comes first, then a failure in the
// writer's result, and a full disk last: a full disk together with a writer failure is reported as
// writerFailed. Protected endings do not get here, because placeRecording sends them to placeCut
// before.
std::optional<VideoRecorderProblem> problemWithVideo(const WindowVideoEngine::Ending& ending,
                                                     const VideoWriterResult& result,
                                                     const std::filesystem::path& libraryRoot) {
  using Kind = WindowVideoEngine::Ending::Kind;
  switch (ending.kind) {
    case Kind::captureEnded:
      return VideoRecorderProblem::captureEnded(true, stopDetail(ending.reason));
    case Kind::writerFailed:
      return VideoRecorderProblem::writerFailed(true, ending.detail);
    case Kind::protectedContent:
    case Kind::stop:
    case Kind::diskFull:
      break;
  }
  if (result.failure) return VideoRecorderProblem::writerFailed(true, *result.failure);
  if (ending.kind == Kind::diskFull) return VideoRecorderProblem::diskFullWhileRecording(libraryRoot.string());
  return std::nullopt;
}

SavedVideo placedVideo(const VideoJournal& journal, std::filesystem::path placed, double duration, bool wasCut) {
  return SavedVideo{std::move(placed),
                    journal.source,
                    journal.format,
                    journal.startedAt,
                    duration,
                    false,
                    wasCut,
                    journal.id,
                    journal.recordsMicrophone == true};
}

}  // namespace

Task<WindowVideoEngine::Placement> WindowVideoEngine::placeRecording(Recording recording, VideoWriterResult result,
                                                                     Ending ending) {
  VideoJournal journal = recording.journal;
  std::filesystem::path movie = journal.temporaryPath;
  const std::string name = placedName(journal);
  if (!result.wroteVideo || (ending.kind == Ending::Kind::protectedContent && !ending.detection.hasRealPicture)) {
    // The movie goes before its journal. A crash in between leaves a journal without a movie,
    // which recovery simply removes; the other order would leave a file that no journal names.
    VideoFiles::removeOwnFile(movie);
    VideoFiles::removeJournal(journal.id, journalFolder_);
    co_return Placement{problemWithoutVideo(ending), std::nullopt};
  }
  if (ending.kind == Ending::Kind::protectedContent) {
    Task<Placement> cutting = placeCut(journal, ending.detection.keepUntil, name);
    co_return co_await std::move(cutting);
  }

  const std::optional<VideoRecorderProblem> problem = problemWithVideo(ending, result, journal.libraryRoot);
  if (environment_.finishesByCopy) {
    // finishByCopy may change this journal to name the copy. The reference stays valid because the
    // journal lives in this frame during the wait.
    Task<std::filesystem::path> copying = finishByCopy(journal);
    movie = co_await std::move(copying);
  }
  auto placed = environment_.place(movie, journal.libraryRoot, name);
  // Movie and journal both stay after a failed placing, so recovery can try again.
  if (!placed) {
    videoLog()->error("placing a {} failed", loggedRecording(journal.source));
    co_return Placement{VideoRecorderProblem::placingFailed(movie.string(), placed.error().detail), std::nullopt};
  }
  VideoFiles::removeJournal(journal.id, journalFolder_);
  co_return Placement{problem, placedVideo(journal, std::move(*placed), result.duration, false)};
}

// The writer's movie goes only once a journal names the cut copy; when that rewrite fails it goes only
// once the copy is in the library, so that a failed placing still leaves what the journal names.
Task<WindowVideoEngine::Placement> WindowVideoEngine::placeCut(VideoJournal journal, double keep, std::string name) {
  const std::filesystem::path movie = journal.temporaryPath;
  const std::filesystem::path copy = journal.copyURL(VideoJournal::keptCopy);
  Task<Expected<void, VideoFileError>> copying = copyDurably(movie, copy, keep);
  const auto copied = co_await std::move(copying);
  // The writer's movie and its journal are left as they are, so the cut can be made at recovery.
  if (!copied) {
    videoLog()->error("cutting a protected recording failed");
    co_return Placement{VideoRecorderProblem::protectedContentSavedLater(keep, copied.error().detail), std::nullopt};
  }
  journal.temporaryPath = copy;
  journal.protectedCutAt = keep;
  journal.finishedCopy = true;
  const bool rewritten = rewriteJournal(journal);
  if (rewritten) VideoFiles::removeOwnFile(movie);

  auto placed = environment_.place(copy, journal.libraryRoot, name);
  if (!placed) {
    videoLog()->error("placing a {} failed", loggedRecording(journal.source));
    // The journal on disk still names the writer's movie here, so the copy is surplus. After a
    // successful rewrite the copy is the only file left and must stay.
    if (!rewritten) VideoFiles::removeOwnFile(copy);
    co_return Placement{VideoRecorderProblem::protectedContentSavedLater(keep, placed.error().detail), std::nullopt};
  }
  if (!rewritten) VideoFiles::removeOwnFile(movie);
  VideoFiles::removeJournal(journal.id, journalFolder_);
  // The duration given is the requested cut, not a measured length: a movie of 40 s with a cut at
  // 12.5 is reported as 12.5 s.
  co_return Placement{VideoRecorderProblem::protectedContent(keep),
                      placedVideo(journal, std::move(*placed), keep, true)};
}

// Answers the file to place. Any failure falls back to the writer's movie and leaves the caller's
// journal unchanged, so the recording is still placed, only without the copy.
Task<std::filesystem::path> WindowVideoEngine::finishByCopy(VideoJournal& journal) {
  const std::filesystem::path movie = journal.temporaryPath;
  const std::filesystem::path copy = journal.copyURL(VideoJournal::finishedCopyWord);
  Task<Expected<void, VideoFileError>> copying = copyDurably(movie, copy, std::nullopt);
  const auto copied = co_await std::move(copying);
  if (!copied) {
    videoLog()->error("a {} keeps its writer's form", loggedRecording(journal.source));
    VideoFiles::removeOwnFile(copy);
    co_return movie;
  }
  // The change is made on a second journal value, which replaces the caller's only after it is on
  // disk. Memory and disk therefore name the same file on both outcomes.
  VideoJournal named = journal;
  named.temporaryPath = copy;
  named.finishedCopy = true;
  if (!rewriteJournal(named)) {
    VideoFiles::removeOwnFile(copy);
    co_return movie;
  }
  VideoFiles::removeOwnFile(movie);
  journal = std::move(named);
  co_return copy;
}

Task<Expected<void, VideoFileError>> WindowVideoEngine::copyDurably(std::filesystem::path source,
                                                                    std::filesystem::path copy,
                                                                    std::optional<double> upTo) {
  VideoFiles::removeOwnFile(copy);
  Task<Expected<void, VideoFileError>> copying = environment_.passthroughCopy(source, copy, upTo);
  auto copied = co_await std::move(copying);
  if (!copied) co_return copied;
  const FileSystemCalls& calls = *environment_.calls;
  // Callers delete the source once a journal names the copy. Without both flushes a power loss
  // could then take the copy as well; the file's content is flushed first, then the folder entry
  // that leads to it.
  auto flushed = calls.syncFile(copy);
  if (flushed) flushed = calls.syncFolder(copy.parent_path());
  if (!flushed) {
    VideoFiles::removeOwnFile(copy);
    co_return unexpected(VideoFileError{PosixError{flushed.error()}.reason()});
  }
  co_return Expected<void, VideoFileError>{};
}

// Built from the source and the start time in the journal, so a recovered recording gets the same
// base name as one finished normally.
std::string WindowVideoEngine::placedName(const VideoJournal& journal) const {
  return VideoFiles::fileName(journal.source, journal.startedAt, std::nullopt, environment_.fileExtension);
}

}  // namespace quorvel
