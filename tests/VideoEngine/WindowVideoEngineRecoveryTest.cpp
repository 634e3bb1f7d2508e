/*
 * Runs recovery, which turns the journals of unfinished recordings into saved videos, against
 * movies and journals placed by hand. A test shapes a journal with plant(), has makeEngine() build
 * an engine with the failures it needs, calls recover(), then compares the returned videos with
 * the journals and hidden movies still on disk. An engine recovers one time, so a repeated attempt
 * needs a new one. Journals go away once their video is saved or given up, and stay when a later
 * attempt could still succeed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "QuorvelCore/Product/Logging.h"
#include "VideoEngineFixture.h"

namespace quorvel::testing {
namespace {

// Fails for whatever item it is given, so a movie that recovery wants to discard has to stay where
// it is, and its journal with it.
class RefusingTrash final : public FileTrashing {
 public:
  Expected<std::optional<std::filesystem::path>, TrashError> trash(const std::filesystem::path& item) const override {
    return unexpected(TrashError{EACCES, item});
  }
};

// One row of the recovery table. The defaults describe a movie that exists, a machine where
// nothing fails and a recovery that saves nothing, so a row names just what differs from that.
struct RecoveryCase {
  const char* what;
  std::function<void(VideoJournal&)> journal = {};
  // The seconds of the writer's movie; none for an unreadable file.
  std::optional<double> movieSeconds = std::nullopt;
  bool movieExists = true;
  std::optional<ProtectedContentMonitor::Detection> replay = std::nullopt;
  bool copyFails = false, placeFails = false, trashRefuses = false;
  // The saved video's length and whether it was cut; none when nothing was saved.
  std::optional<std::pair<double, bool>> saved = std::nullopt;
  bool journalStays = false;
  // Words of the hidden movies left in "Videos" ("" for the writer's own).
  std::vector<std::string> leftovers = {};
  bool replayed = false;
};

class WindowVideoEngineRecoveryTest : public VideoEngineFixture {
 protected:
  // A journal of a recording an earlier run left, with its writer's movie.
  VideoJournal plant(const std::function<void(VideoJournal&)>& shape, std::optional<double> movieSeconds,
                     bool movieExists = true) {
    VideoJournal journal;
    journal.id = Uuid::random();
    journal.libraryRoot = library;
    // The name is prefix, id and ".mov". leftoverWords() relies on this shape to find the movie
    // again.
    journal.temporaryPath = videos() / (VideoFiles::temporaryPrefix() + journal.id.text() + ".mov");
    journal.source = windowSource();
    journal.format = VideoFormat{VideoCodec::hevc, VideoFrameRate::fps30, VideoResolution::native};
    journal.startedAt = now;
    std::filesystem::create_directories(videos());
    // With no seconds the file is still written, but as one that cannot be read as a movie. A
    // missing file needs movieExists to be false.
    if (movieExists) ScriptedVideoPlatform::writeMovie(journal.temporaryPath, movieSeconds);
    // The shape runs after the movie is written and before the journal is stored. It can therefore
    // move, replace or delete the movie, and its changes reach both the stored journal and the
    // returned one.
    if (shape) shape(journal);
    EXPECT_TRUE(VideoFiles::writeJournal(journal, journals));
    return journal;
  }
  // Reduces each hidden movie of one recording to the word in its name. The stem and the four
  // characters of ".mov" are cut off, then the separator: a name ending in "-kept.mov" gives
  // "-kept" and then "kept", while the writer's own movie gives "".
  std::vector<std::string> leftoverWords(const Uuid& id) const {
    std::vector<std::string> words;
    const std::string stem = VideoFiles::temporaryPrefix() + id.text();
    for (const auto& name : videoNames()) {
      if (!name.starts_with(stem)) continue;
      std::string word = name.substr(stem.size(), name.size() - stem.size() - 4);
      words.push_back(word.empty() ? word : word.substr(1));
    }
    return words;
  }
};

TEST_F(WindowVideoEngineRecoveryTest, SavesWhatEachUnfinishedRecordingLeftOrGivesItUp) {
  // Builds a shape for a run that ended after its copy was finished: the journal names the copy
  // instead of the writer's movie. The original path is read first because the next line
  // overwrites it.
  const auto copyOf = [](std::string_view word, std::optional<double> seconds, bool keepOriginal) {
    // The closure outlives this call, so it holds the word as its own string and not as a view.
    return [word = std::string(word), seconds, keepOriginal](VideoJournal& journal) {
      const std::filesystem::path original = journal.temporaryPath;
      journal.temporaryPath = journal.copyURL(word);
      journal.finishedCopy = true;
      ScriptedVideoPlatform::writeMovie(journal.temporaryPath, seconds);
      if (!keepOriginal) std::filesystem::remove(original);
    };
  };
  const auto cutAt = [](double seconds) {
    return [seconds](VideoJournal& journal) { journal.protectedCutAt = seconds; };
  };
  const auto display = [](VideoJournal& journal) { journal.source = displaySource(); };
  // The rows fall into three groups: recordings given up, with neither video nor journal left;
  // failures that keep the journal and a movie for another attempt; and recordings that are saved,
  // whole or cut.
  const RecoveryCase cases[] = {
      {.what = "movie gone", .movieExists = false},
      {.what = "cut at 0", .journal = cutAt(0), .movieSeconds = 10},
      {.what = "unreadable, into the Trash", .movieSeconds = std::nullopt},
      {.what = "unreadable, Trash refuses",
       .movieSeconds = std::nullopt,
       .trashRefuses = true,
       .journalStays = true,
       .leftovers = {""}},
      {.what = "copy fails",
       .movieSeconds = 10,
       .copyFails = true,
       .journalStays = true,
       .leftovers = {""},
       .replayed = true},
      {.what = "placing fails",
       .movieSeconds = 10,
       .placeFails = true,
       .journalStays = true,
       .leftovers = {"recovered"},
       .replayed = true},
      {.what = "finished copy", .journal = copyOf("recovered", 9, true), .movieSeconds = 10, .saved = {{9, false}}},
      {.what = "finished cut copy",
       .journal =
           [&](VideoJournal& journal) {
             // The original of 10 seconds is removed, so the 4 second copy is the one source left.
             // It is saved as it is, and the cut in the journal marks it as ending before
             // protected content.
             copyOf("kept", 4, false)(journal);
             journal.protectedCutAt = 4;
           },
       .movieSeconds = 10,
       .saved = {{4, true}}},
      {.what = "empty finished copy, original kept",
       .journal =
           [&](VideoJournal& journal) {
             // This copy is unreadable, but the original of 10 seconds is still there. Recovery
             // goes back to it and applies the cut at 6 again, which gives a cut video of 6
             // seconds.
             copyOf("kept", std::nullopt, true)(journal);
             journal.protectedCutAt = 6;
           },
       .movieSeconds = 10,
       .saved = {{6, true}}},
      {.what = "cut beyond the end", .journal = cutAt(20), .movieSeconds = 15, .saved = {{15, true}}},
      {.what = "window ends protected",
       .movieSeconds = 30,
       .replay = detection(8.4, true),
       .saved = {{8.4, true}},
       .replayed = true},
      {.what = "window ends blank", .movieSeconds = 30, .replay = detection(8.4, false), .replayed = true},
      {.what = "window plays to the end", .movieSeconds = 30, .saved = {{30, false}}, .replayed = true},
      {.what = "display never replayed",
       .journal = display,
       .movieSeconds = 30,
       .replay = detection(8.4, true),
       .saved = {{30, false}}},
  };
  for (const RecoveryCase& asked : cases) {
    SCOPED_TRACE(asked.what);
    // Files of the row before would otherwise be counted in this one, and its journal, if it
    // stayed, would be recovered again.
    std::filesystem::remove_all(videos());
    std::filesystem::remove_all(journals);
    std::filesystem::remove_all(folder / "Trash");
    // Set in every round, with nullopt where no failure is wanted, because the scripted platform
    // is shared by all rows.
    movies.failCopies(asked.copyFails ? std::optional<std::string>("The copy failed.") : std::nullopt);
    movies.setReplayDetection(asked.replay);
    // The hook has to be in place before makeEngine(), which builds the engine from the adjusted
    // environment.
    adjust = [&asked](WindowVideoEngine::Environment& environment) {
      if (asked.trashRefuses) environment.trash = std::make_shared<RefusingTrash>();
      if (asked.placeFails) {
        environment.place = [](const std::filesystem::path&, const std::filesystem::path&, const std::string&) {
          return Expected<std::filesystem::path, VideoFileError>(unexpected(VideoFileError{"read-only"}));
        };
      }
    };
    makeEngine();
    // The list of replays grows over all rows, so a row is judged by the difference.
    const std::size_t replaysBefore = movies.replays().size();
    const VideoJournal journal = plant(asked.journal, asked.movieSeconds, asked.movieExists);

    const auto saved = recover();
    // Has to stop the test on a mismatch, since the checks below read the first element.
    ASSERT_EQ(saved.size(), asked.saved ? 1u : 0u);
    if (asked.saved) {
      EXPECT_EQ(saved[0].duration, asked.saved->first);
      EXPECT_EQ(saved[0].endsBeforeProtectedContent, asked.saved->second);
      EXPECT_TRUE(saved[0].wasRecovered);
      EXPECT_EQ(saved[0].recordingID, journal.id);
      EXPECT_EQ(saved[0].fileURL, videos() / VideoFiles::fileName(journal.source, now, std::nullopt, "mov"));
      EXPECT_EQ(ScriptedVideoPlatform::movieSeconds(saved[0].fileURL), asked.saved->first);
    }
    // A journal that stays is what allows another attempt, so it must remain exactly in the rows
    // where trashing, copying or placing failed.
    EXPECT_EQ(VideoFiles::journals(journals).size(), asked.journalStays ? 1u : 0u);
    EXPECT_EQ(leftoverWords(journal.id), asked.leftovers);
    EXPECT_EQ(movies.replays().size() - replaysBefore, asked.replayed ? 1u : 0u);
  }
}

// A journal that named a copy not yet on the disk could, after a power loss, point at an
// incomplete movie. The recorded file system calls show that the flush comes first.
TEST_F(WindowVideoEngineRecoveryTest, ACopyIsFlushedBeforeAJournalNamesIt) {
  const VideoJournal journal = plant({}, 10);
  const std::filesystem::path copy = journal.copyURL(VideoJournal::recoveredCopy);
  ASSERT_EQ(recover().size(), 1u);

  const auto made = calls.calls();
  const auto flushed = std::ranges::find(made, FileSystemCallRecord{FileSystemCallKind::syncFile, copy, {}});
  // A journal is put in place by renaming a file onto its final path, so that rename is the moment
  // from which it names the copy.
  const auto named = std::ranges::find_if(made, [&](const FileSystemCallRecord& call) {
    return call.kind == FileSystemCallKind::rename && call.target == VideoFiles::journalURL(journal.id, journals);
  });
  // A search without a match gives end(), so the flush must be known to exist before its position
  // means anything.
  ASSERT_NE(flushed, made.end());
  EXPECT_LT(flushed, named);
  // Flushing a file does not make its directory entry durable, so the folder is flushed as well.
  EXPECT_NE(std::ranges::find(made, FileSystemCallRecord{FileSystemCallKind::syncFolder, videos(), {}}), made.end());
  EXPECT_EQ(movies.copies().at(0).destination, copy);
}

// Here the journal cannot be rewritten to name the copy. If placing works, the video is saved and
// nothing remains; if it fails, the original must still be there, because the stored journal names
// that movie and no other.
TEST_F(WindowVideoEngineRecoveryTest, TheUnfinishedMovieStaysWhileNoJournalNamesItsCopy) {
  for (const bool placeFails : {false, true}) {
    SCOPED_TRACE(placeFails ? "placing fails" : "placing works");
    std::filesystem::remove_all(videos());
    std::filesystem::remove_all(journals);
    adjust = [placeFails](WindowVideoEngine::Environment& environment) {
      if (placeFails) {
        environment.place = [](const std::filesystem::path&, const std::filesystem::path&, const std::string&) {
          return Expected<std::filesystem::path, VideoFileError>(unexpected(VideoFileError{"read-only"}));
        };
      }
    };
    makeEngine();
    // A display recording is not replayed in search of protected content, which keeps that step
    // out of this test.
    const VideoJournal journal = plant([](VideoJournal& planted) { planted.source = displaySource(); }, 10);
    // Storing a journal starts with an exclusive create, so this error blocks the rewrite. It is
    // set after planting, when the first journal is already stored.
    calls.failWhen(FileSystemCallKind::createExclusive, EIO);

    EXPECT_EQ(recover().size(), placeFails ? 0u : 1u);
    // The failure would otherwise last into the next round and its planting.
    calls.clearFaults();
    EXPECT_EQ(leftoverWords(journal.id), placeFails ? std::vector<std::string>{""} : std::vector<std::string>{});
    const auto left = VideoFiles::journals(journals);
    ASSERT_EQ(left.size(), placeFails ? 1u : 0u);
    if (placeFails) {
      // Compares the whole journal, so neither its path nor its finishedCopy mark may have
      // changed.
      EXPECT_EQ(left[0], journal);
    }
  }
}

TEST_F(WindowVideoEngineRecoveryTest, AnUnreadableMovieGoesToTheTrash) {
  const VideoJournal journal = plant({}, std::nullopt);
  EXPECT_TRUE(recover().empty());
  EXPECT_EQ(namesIn(folder / "Trash" / "files"), std::vector{journal.temporaryPath.filename().string()});
  EXPECT_TRUE(journalNames().empty());
}

// A missing library folder may be a disk that is not mounted, so its journals are kept and not
// treated as recordings whose movie is gone.
TEST_F(WindowVideoEngineRecoveryTest, JournalsWaitForALibraryOnADiskNotMountedAndRecoveryRunsOnce) {
  plant({}, 10);
  std::filesystem::rename(library, folder / "Unmounted");
  EXPECT_TRUE(recover().empty());
  EXPECT_EQ(journalNames().size(), 1u);

  std::filesystem::rename(folder / "Unmounted", library);
  // The library is back, but this engine has already made its one attempt. The journal waits for
  // the engine built below.
  EXPECT_TRUE(recover().empty());
  EXPECT_EQ(journalNames().size(), 1u);
  makeEngine();
  EXPECT_EQ(recover().size(), 1u);
  EXPECT_TRUE(journalNames().empty());
}

// A journal is acted on only when its paths fit the library and its own id. For the ones planted
// here recovery must change nothing: no movie, no journal and not the file outside the library.
TEST_F(WindowVideoEngineRecoveryTest, APlantedJournalTouchesNoFile) {
  writeFile(folder / "secret.txt", "7");
  std::filesystem::create_directories(folder / "elsewhere" / "Videos");
  const std::vector<std::function<void(VideoJournal&)>> planted = {
      [&](VideoJournal& journal) { journal.temporaryPath = folder / "secret.txt"; },
      [&](VideoJournal& journal) { journal.libraryRoot = "Library"; },
      [&](VideoJournal& journal) {
        // Leads to the right movie, but by way of "..", and is still left alone.
        journal.temporaryPath = videos() / ".." / "Videos" / journal.temporaryPath.filename();
      },
      [&](VideoJournal& journal) {
        // The name carries the id of some other recording, and the file is a link that leads out
        // of the library.
        journal.temporaryPath = videos() / (VideoFiles::temporaryPrefix() + Uuid::random().text() + ".mov");
        std::filesystem::create_symlink(folder / "secret.txt", journal.temporaryPath);
      },
      [&](VideoJournal& journal) {
        // The name is right this time, but the movie is a link. With a cut at 0 an ordinary movie
        // would be discarded, so this also covers the path that removes files.
        std::filesystem::remove(journal.temporaryPath);
        std::filesystem::create_symlink(folder / "secret.txt", journal.temporaryPath);
        journal.protectedCutAt = 0;
      },
      [&](VideoJournal& journal) { journal.libraryRoot = folder / "elsewhere"; },
  };
  for (const auto& shape : planted) plant(shape, 10);
  // Taken after planting, because the shapes themselves add and remove files.
  const auto before = journalNames();
  const auto videosBefore = videoNames();

  QuorvelCore::LogCapture log;
  EXPECT_TRUE(recover().empty());
  EXPECT_EQ(readFile(folder / "secret.txt"), "7");
  EXPECT_EQ(journalNames(), before);
  EXPECT_EQ(videoNames(), videosBefore);
  const auto lines = log.messages("video");
  // Six journals are passed over with a single log line, and that line must not reveal the
  // folder's path.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].find(folder.path().string()), std::string::npos) << lines[0];
}

TEST_F(WindowVideoEngineRecoveryTest, HandsEachSavedVideoOnInOrderAndLeavesTheRunningRecordingAlone) {
  startRecording();
  const Uuid running = *last().recordingID;
  // The two journals start two hours and one hour ago, and their lengths of 5 and 6 seconds tell
  // the videos apart when the order is checked.
  plant([&](VideoJournal& journal) { journal.startedAt = now - std::chrono::hours(2); }, 5);
  plant(
      [&](VideoJournal& journal) {
        journal.startedAt = now - std::chrono::hours(1);
        journal.source = displaySource();
      },
      6);
  // Drops the snapshots of the start, so that those caused by recovery can be counted.
  seen->clear();

  const QuorvelCore::LogCapture log;
  const auto saved = recover();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(std::ranges::count(log.messages("video"),
                               "saved 1 window recording and 1 display recording an earlier run left unfinished"),
            1);
  EXPECT_EQ(sink->videos(), saved);
  EXPECT_EQ(saved[0].duration, 5);
  EXPECT_EQ(saved[1].duration, 6);
  // Two videos are saved but one snapshot is published. It keeps the phase of the running
  // recording and names the later video as the last saved.
  ASSERT_EQ(seen->size(), 1u);
  EXPECT_EQ(last().phase, VideoRecorderPhase::recording);
  EXPECT_EQ(last().lastSaved, saved[1]);
  const auto left = VideoFiles::journals(journals);
  ASSERT_EQ(left.size(), 1u);
  // The running recording has a journal in the same folder. Recovery must not take it for one that
  // an earlier run left.
  EXPECT_EQ(left[0].id, running);
}

TEST_F(WindowVideoEngineRecoveryTest, ACrashedRecordingIsSavedAtTheNextEnginesRecovery) {
  startRecording();
  ScriptedVideoPlatform::writeMovie(writer()->request().url, 7);
  // Replaces the engine without stopping the recording, which leaves the journal and the hidden
  // movie as a crash would.
  makeEngine();
  const auto saved = recover();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].fileURL.filename().string(),
            "Notes – Shopping list " + VideoFiles::timestamp(now, std::nullopt) + ".mov");
  EXPECT_EQ(saved[0].duration, 7);
  EXPECT_TRUE(saved[0].wasRecovered);
  EXPECT_EQ(videoNames(), std::vector{saved[0].fileURL.filename().string()});
  EXPECT_TRUE(journalNames().empty());
}

}  // namespace
}  // namespace quorvel::testing
