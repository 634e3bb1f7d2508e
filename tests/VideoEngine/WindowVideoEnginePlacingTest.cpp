/*
 * Runs recordings to their end and checks what is left: the published problem, the saved movie,
 * the hidden files and the journal. A table pairs ways of ending with faults in copying, placing
 * or journalling, and one loop plays each row on a fresh engine over emptied folders. A row goes
 * through start(), a scripted writer result, an optional journal fault and end(), in that order,
 * since the writer exists only once the recording has started. When placing fails, a movie must
 * stay on disk with a journal that names it.
 */
#include <gtest/gtest.h>

#include "VideoEngineFixture.h"

namespace quorvel::testing {
namespace {

enum class PlacingEnding { stop, diskFull, captureEnded, sourceGone, writerFailed, protectedReal, protectedBlank };
// The last one makes placing fail and also the rewrite of the journal that would name the cut
// copy.
enum class PlacingFault { none, writerFailure, copy, place, placeAndJournal };

// One row of the table. A problem of the kind placingFailed carries an empty path, which the loop
// fills in, because the identifier is known only when the recording runs.
struct PlacingCase {
  const char* what;
  PlacingEnding ending;
  bool wroteVideo;
  PlacingFault fault;
  bool finishesByCopy;
  std::optional<VideoRecorderProblem> problem;
  std::optional<double> savedSeconds;
  // What is left in "Videos" besides a placed movie, by the words of their hidden names ("" for the
  // writer's own movie), and what the journal left behind names; none when it is gone.
  std::vector<std::string> leftovers;
  // An empty text and no value differ: the first is a journal naming the writer's own movie, the
  // second means no journal is left.
  std::optional<std::string> journalNames;
  std::optional<double> journalCut;
};

class WindowVideoEnginePlacingTest : public VideoEngineFixture {
 protected:
  void end(PlacingEnding ending) {
    switch (ending) {
      case PlacingEnding::stop:
        // stop() already runs the executor until idle, so this case returns early; the others only
        // report something and need the run at the end.
        stop();
        return;
      case PlacingEnding::diskFull:
        // The free space is read when the engine asks for it, so the clock has to move on by a
        // second to wake the ticker.
        freeBytes = 0;
        clock->advance(1);
        break;
      case PlacingEnding::captureEnded:
        writer()->reportStop(CaptureStopReason::stoppedBySystem("The display went to sleep."));
        break;
      case PlacingEnding::sourceGone:
        writer()->reportStop(CaptureStopReason::sourceGone());
        break;
      case PlacingEnding::writerFailed:
        writer()->send(VideoWriterEvent::writerFailed("The encoder stopped."));
        break;
      case PlacingEnding::protectedReal:
        writer()->send(VideoWriterEvent::protectedContent(detection(12.5, true)));
        break;
      case PlacingEnding::protectedBlank:
        // Without a real picture before the cut nothing is worth keeping, so the table expects a
        // cut at 0 and no saved movie.
        writer()->send(VideoWriterEvent::protectedContent(detection(12.5, false)));
        break;
    }
    executor.runUntilIdle();
  }
  // Takes the hidden name apart: prefix, identifier and "-kept.mov" give "kept", and the writer's
  // own movie gives "". A name that belongs to another recording comes back whole.
  std::string word(const std::filesystem::path& file, const Uuid& id) const {
    const std::string stem = VideoFiles::temporaryPrefix() + id.text();
    std::string name = file.filename().string();
    if (!name.starts_with(stem)) return name;
    name = name.substr(stem.size());
    name = name.substr(0, name.size() - std::string(".mov").size());
    // Skips the dash in front of the word.
    return name.empty() ? "" : name.substr(1);
  }
};

TEST_F(WindowVideoEnginePlacingTest, EachEndingAndFaultGivesItsProblemFilesAndJournal) {
  // The local name hides the member, hence the explicit this.
  const std::string library = this->library.string();
  // In "finishing copy fails" the whole 20 seconds are still saved without a problem, so that copy
  // is not needed for a good ending. In "cutting fails" the uncut movie stays, and its journal
  // keeps the cut at 12.5.
  const PlacingCase cases[] = {
      {"stop", PlacingEnding::stop, true, PlacingFault::none, false, std::nullopt, 20, {}, std::nullopt, std::nullopt},
      {"stop without video",
       PlacingEnding::stop,
       false,
       PlacingFault::none,
       false,
       VideoRecorderProblem::noPicture(),
       std::nullopt,
       {},
       std::nullopt,
       std::nullopt},
      {"stop after a writer hiccup",
       PlacingEnding::stop,
       true,
       PlacingFault::writerFailure,
       false,
       VideoRecorderProblem::writerFailed(true, "hiccup"),
       20,
       {},
       std::nullopt,
       std::nullopt},
      {"disk full",
       PlacingEnding::diskFull,
       true,
       PlacingFault::none,
       false,
       VideoRecorderProblem::diskFullWhileRecording(library),
       20,
       {},
       std::nullopt,
       std::nullopt},
      {"disk full without video",
       PlacingEnding::diskFull,
       false,
       PlacingFault::none,
       false,
       VideoRecorderProblem::noPicture(),
       std::nullopt,
       {},
       std::nullopt,
       std::nullopt},
      {"capture ended",
       PlacingEnding::captureEnded,
       true,
       PlacingFault::none,
       false,
       VideoRecorderProblem::captureEnded(true, "The display went to sleep."),
       20,
       {},
       std::nullopt,
       std::nullopt},
      {"window gone without video",
       PlacingEnding::sourceGone,
       false,
       PlacingFault::none,
       false,
       VideoRecorderProblem::captureEnded(false, std::nullopt),
       std::nullopt,
       {},
       std::nullopt,
       std::nullopt},
      {"writer failed",
       PlacingEnding::writerFailed,
       true,
       PlacingFault::none,
       false,
       VideoRecorderProblem::writerFailed(true, "The encoder stopped."),
       20,
       {},
       std::nullopt,
       std::nullopt},
      {"protected",
       PlacingEnding::protectedReal,
       true,
       PlacingFault::none,
       false,
       VideoRecorderProblem::protectedContent(12.5),
       12.5,
       {},
       std::nullopt,
       std::nullopt},
      {"protected without real picture",
       PlacingEnding::protectedBlank,
       true,
       PlacingFault::none,
       false,
       VideoRecorderProblem::protectedContent(0),
       std::nullopt,
       {},
       std::nullopt,
       std::nullopt},
      {"placing fails",
       PlacingEnding::stop,
       true,
       PlacingFault::place,
       false,
       VideoRecorderProblem::placingFailed("", "The library is read-only."),
       std::nullopt,
       {""},
       "",
       std::nullopt},
      {"cutting fails",
       PlacingEnding::protectedReal,
       true,
       PlacingFault::copy,
       false,
       VideoRecorderProblem::protectedContentSavedLater(12.5, "The copy failed."),
       std::nullopt,
       {""},
       "",
       12.5},
      {"placing the cut fails",
       PlacingEnding::protectedReal,
       true,
       PlacingFault::place,
       false,
       VideoRecorderProblem::protectedContentSavedLater(12.5, "The library is read-only."),
       std::nullopt,
       {"kept"},
       "kept",
       12.5},
      {"placing the cut fails unjournalled",
       PlacingEnding::protectedReal,
       true,
       PlacingFault::placeAndJournal,
       false,
       VideoRecorderProblem::protectedContentSavedLater(12.5, "The library is read-only."),
       std::nullopt,
       {""},
       "",
       12.5},
      {"finished by copy",
       PlacingEnding::stop,
       true,
       PlacingFault::none,
       true,
       std::nullopt,
       20,
       {},
       std::nullopt,
       std::nullopt},
      {"finishing copy fails",
       PlacingEnding::stop,
       true,
       PlacingFault::copy,
       true,
       std::nullopt,
       20,
       {},
       std::nullopt,
       std::nullopt},
      {"placing the finished copy fails",
       PlacingEnding::stop,
       true,
       PlacingFault::place,
       true,
       VideoRecorderProblem::placingFailed("", "The library is read-only."),
       std::nullopt,
       {"finished"},
       "finished",
       std::nullopt},
  };
  for (const PlacingCase& asked : cases) {
    SCOPED_TRACE(asked.what);
    // Both folders are emptied so that the counts below belong to this row alone.
    std::filesystem::remove_all(videos());
    std::filesystem::remove_all(journals);
    calls.clearFaults();
    // An earlier disk full row has set this to 0.
    freeBytes = 10'000'000'000;
    movies.failCopies(asked.fault == PlacingFault::copy ? std::optional<std::string>("The copy failed.")
                                                        : std::nullopt);
    const bool placeFails = asked.fault == PlacingFault::place || asked.fault == PlacingFault::placeAndJournal;
    // Captured by value, because adjust is a member and outlives this round of the loop.
    adjust = [placeFails](WindowVideoEngine::Environment& environment) {
      if (placeFails) {
        environment.place = [](const std::filesystem::path&, const std::filesystem::path&, const std::string&) {
          return Expected<std::filesystem::path, VideoFileError>(
              unexpected(VideoFileError{"The library is read-only."}));
        };
      }
    };
    // Has to come after adjust is set; it also clears the snapshots of the row before.
    makeEngine(asked.finishesByCopy);
    startRecording();
    // Needed to recognise the hidden files of this recording by name.
    const Uuid id = *last().recordingID;
    writer()->setResult(VideoWriterResult{
        asked.wroteVideo,
        asked.wroteVideo ? 20.0 : 0.0,
        {},
        asked.fault == PlacingFault::writerFailure ? std::optional<std::string>("hiccup") : std::nullopt,
        std::nullopt,
        "scripted",
        "h264"});
    if (asked.fault == PlacingFault::placeAndJournal) {
      // Only the rewrite that names the cut copy fails; the first one, of the cut alone, goes through.
      calls.failWhen(FileSystemCallKind::rename, EIO, [this](const FileSystemCallRecord& call) {
        const auto journal = VideoJournal::decoded(readFile(call.path));
        return journal && journal->finishedCopy == true;
      });
    }
    end(asked.ending);

    // Everything below describes a finished recording, so a row that is still busy stops the test
    // here.
    ASSERT_EQ(last().phase, VideoRecorderPhase::idle);
    std::optional<VideoRecorderProblem> expected = asked.problem;
    if (expected && expected->kind == VideoRecorderProblem::Kind::placingFailed) {
      expected->path =
          (videos() / (VideoFiles::temporaryPrefix() + id.text() + (asked.finishesByCopy ? "-finished.mov" : ".mov")))
              .string();
    }
    EXPECT_EQ(last().problem, expected);
    std::vector<std::string> leftovers;
    int placed = 0;
    for (const auto& name : videoNames()) {
      // Names with a leading dot are the engine's working files; the rest count as placed movies.
      if (name.starts_with(".")) {
        leftovers.push_back(word(name, id));
      } else {
        ++placed;
      }
    }
    EXPECT_EQ(leftovers, asked.leftovers);
    EXPECT_EQ(placed, asked.savedSeconds ? 1 : 0);
    if (asked.savedSeconds) {
      ASSERT_TRUE(last().lastSaved);
      EXPECT_EQ(last().lastSaved->duration, *asked.savedSeconds);
      // Reads the length from the movie file too, so a protected recording of 20 seconds must
      // really have been cut to 12.5.
      EXPECT_EQ(ScriptedVideoPlatform::movieSeconds(last().lastSaved->fileURL), *asked.savedSeconds);
      EXPECT_EQ(last().recordedSeconds, *asked.savedSeconds);
    }
    const auto left = VideoFiles::journals(journals);
    EXPECT_EQ(left.size(), asked.journalNames ? 1u : 0u);
    // The count above is only an EXPECT, so an empty list has to be ruled out before left[0] is
    // read.
    if (asked.journalNames && !left.empty()) {
      EXPECT_EQ(word(left[0].temporaryPath, id), *asked.journalNames);
      EXPECT_EQ(left[0].protectedCutAt, asked.journalCut);
      // A journal is of use to a later recovery only while the movie it names exists.
      EXPECT_TRUE(std::filesystem::exists(left[0].temporaryPath));
    }
    if (!asked.finishesByCopy) {
      // The list may hold copies from earlier rows; their identifiers differ, so word() returns
      // their full names, which cannot equal "finished".
      for (const auto& copy : movies.copies()) EXPECT_NE(word(copy.destination, id), "finished");
    }
  }
}

TEST_F(WindowVideoEnginePlacingTest, ASavedRecordingIsTheLastSavedAlsoWithoutALibrarySink) {
  adjust = [](WindowVideoEngine::Environment& environment) { environment.library = nullptr; };
  // The engine from SetUp() still has the sink, so a new one is built with adjust in place.
  makeEngine();
  startRecording();
  stop();
  ASSERT_TRUE(last().lastSaved);
  EXPECT_FALSE(last().lastSaved->recordedMicrophone);
  EXPECT_TRUE(sink->videos().empty());

  // Set before the start, as it applies to the next writer made. The failed start must keep the
  // last saved movie but show neither an identifier nor a start time of its own.
  movies.failNextWriter(WindowCaptureError::failed("no encoder"));
  startRecording();
  EXPECT_TRUE(last().lastSaved);
  EXPECT_EQ(last().recordingID, std::nullopt);
  EXPECT_EQ(last().startedAt, std::nullopt);
}

}  // namespace
}  // namespace quorvel::testing
