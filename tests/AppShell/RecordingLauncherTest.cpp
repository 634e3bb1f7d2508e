// How the capture bar's choice starts a recording, and which folders unfinished recordings still use, so
// that the library mover leaves them in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProductServices/Composition/CaptureBarRecordingLauncher.h"
#include "ProductServices/Composition/ProductJoins.h"
#include "ProductServices/LibraryRuntime/UnfinishedRecordings.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Understanding/Doubles/FakeSpeechAssets.h"
#include "RecorderDoubles.h"
#include "VideoEngine/VideoFiles.h"
#include "VideoEngine/VideoJournal.h"

namespace quorvel {
namespace {

// Covers how the capture bar's choice becomes a recording and how unfinished recordings keep their
// folder in place. An intent is turned into a request, and launchers start it on the recorder they
// share. For the folders, the fixture writes journals, areNamed goes through them to see whether a
// movie lies under a folder, and the joins' mover refuses to move such a folder. The fixture's
// journal folder comes from the same RecordingFolders that the mover test gives its recorder.
struct LaunchCase {
  std::string name;
  RecordingIntent intent;
  RecordingRequest request;
};

TEST(CaptureBarRecordingLauncherTest, TheBarsChoiceCarriesOverUnchanged) {
  using Sound = RecordingIntent::SystemSound;
  // The fractions would show any rounding on the way from the bar's rectangle to the recorder's.
  const ScreenRect rect{10.5, 20, 300, 200.25};
  // Where a request gives only its target, the case also fixes the defaults of RecordingRequest:
  // the intent says no sound and no microphone, and the two must still compare equal.
  const std::vector<LaunchCase> cases = {
      {"window", {WindowTarget{WindowID{77}}, Sound::none, false}, {RecordingRequest::Target::window(77)}},
      {"window with microphone",
       {WindowTarget{WindowID{77}}, Sound::none, true},
       {RecordingRequest::Target::window(77), RecordingRequest::SystemSound::none, true}},
      {"area with sound",
       {AreaTarget{rect, DisplayID{3}}, Sound::all, false},
       {RecordingRequest::Target::areaOf(3, {10.5, 20, 300, 200.25}), RecordingRequest::SystemSound::all, false}},
      {"display with sound and microphone",
       {DisplayTarget{DisplayID{5}}, Sound::all, true},
       {RecordingRequest::Target::display(5), RecordingRequest::SystemSound::all, true}},
      {"display silent", {DisplayTarget{DisplayID{5}}, Sound::none, false}, {RecordingRequest::Target::display(5)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(recordingRequest(c.intent), c.request);
  }
}

TEST(CaptureBarRecordingLauncherTest, EachLauncherStartsOnTheOneRecorderItsFirstLaunchBuilt) {
  ManualExecutor main;
  testing::RecorderDoubles doubles{main};
  CaptureBarRecordingLauncher first(doubles.recorder);
  EXPECT_FALSE(doubles.recorder->isBuilt()) << "made before any launch";

  // The start is not held here, so one run of main takes the launch all the way to a running
  // recording.
  const TaskHandle<void> launched =
      spawn(main, first.launch({DisplayTarget{DisplayID{1}}, RecordingIntent::SystemSound::none, false}));
  main.runUntilIdle();
  EXPECT_TRUE(launched.isFinished());
  EXPECT_EQ(doubles.partsMade, 1);
  EXPECT_EQ(doubles.recorder->model()->state().kind, RecordingState::Kind::recording);
  ASSERT_EQ(doubles.engine->startRequests().size(), 1u);
  EXPECT_TRUE(doubles.engine->startRequests().front().source.display.has_value());

  // Stopped first so that the second launcher finds the recorder idle. The engine then counts 2
  // starts while the parts are still made once.
  spawn(main, doubles.recorder->model()->stop());
  main.runUntilIdle();
  CaptureBarRecordingLauncher second(doubles.recorder);
  spawn(main, second.launch({DisplayTarget{DisplayID{1}}, RecordingIntent::SystemSound::none, false}));
  main.runUntilIdle();
  EXPECT_EQ(doubles.partsMade, 1);
  EXPECT_EQ(doubles.engine->startRequests().size(), 2u);
  // This test has no fixture whose TearDown would do it.
  doubles.end();
}

class UnfinishedRecordingsTest : public ::testing::Test {
 protected:
  // The journal folder is left out on purpose of these two, because the first check of the next
  // test needs it to be absent.
  void SetUp() override {
    std::filesystem::create_directories(folder / "P" / "Videos");
    std::filesystem::create_directories(folder / "Pictures");
  }

  // An unfinished recording whose movie lies under `library`'s "Videos" folder.
  void leaveUnfinished(const std::filesystem::path& library, const std::string& word = {}) {
    // Only the journal is written, never the movie it names, so areNamed has to go by the recorded
    // path and not by a file on disk.
    VideoJournal journal;
    journal.id = Uuid::random();
    journal.libraryRoot = library;
    journal.temporaryPath = library / "Videos" / (VideoFiles::temporaryPrefix() + journal.id.text() + ".mov");
    // With a word the journal names a copy instead of the first temporary file. The copy's path is
    // asked of the journal itself, after its id and first path are set.
    if (!word.empty()) journal.temporaryPath = journal.copyURL(word);
    journal.source.id = journal.id;
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(VideoFiles::writeJournal(journal, journals));
  }

  testing::TemporaryFolder folder;
  const ProductIdentity identity{"Mover App", "org.example.mover"};
  const RecordingFolders recordingFolders{identity, folder / "Videos", folder / "support"};
  // Taken from the member above, so the order of the two matters. Here it is "support/Mover
  // App/VideoRecordings" inside the temporary folder.
  std::filesystem::path journals = recordingFolders.journalFolder;
};

TEST_F(UnfinishedRecordingsTest, AMovieUnderTheFolderCountsWithOrWithoutATrailingSlashButASiblingsPrefixDoesNot) {
  EXPECT_FALSE(UnfinishedRecordings::areNamed(folder / "P", journals)) << "no journal folder";
  leaveUnfinished(folder / "P");
  EXPECT_TRUE(UnfinishedRecordings::areNamed(folder / "P", journals));
  EXPECT_TRUE(UnfinishedRecordings::areNamed((folder / "P").string() + "//", journals));
  // A folder further up counts too, since the movie lies somewhere below it.
  EXPECT_TRUE(UnfinishedRecordings::areNamed(folder.path(), journals));
  EXPECT_FALSE(UnfinishedRecordings::areNamed(folder / "Pictures", journals));
  // The movie lies directly in "P/Videos", so a folder beside it there does not hold it.
  EXPECT_FALSE(UnfinishedRecordings::areNamed(folder / "P" / "Videos" / "Other", journals));
}

TEST_F(UnfinishedRecordingsTest, AFolderBehindALinkCountsAndACopyElsewhereDoesNot) {
  std::filesystem::create_directory_symlink(folder / "P", folder / "Linked");
  // This movie is under "Elsewhere", so a journal alone does not make the linked folder count.
  leaveUnfinished(folder / "Elsewhere", "kept");
  EXPECT_FALSE(UnfinishedRecordings::areNamed(folder / "Linked", journals));
  leaveUnfinished(folder / "P", "finished");
  // The journal names the path through "P" and the question comes through "Linked", so the two
  // match only once the link is followed.
  EXPECT_TRUE(UnfinishedRecordings::areNamed(folder / "Linked", journals));
}

TEST_F(UnfinishedRecordingsTest, TheJoinsMoverRefusesALibraryFolderAnUnfinishedRecordingStillUsesButNotItsSibling) {
  ManualExecutor main;
  const LibraryServices library(identity,
                                LibraryEnvironment::scratch(
                                    identity, folder / "data", [] { return LibraryEnvironment::Recognisers{}; },
                                    std::make_shared<FakeSpeechAssets>()));
  const auto recorder = std::make_shared<RecorderComposition>(
      main, recordingFolders, RecordingFeed::make(), [](const RecordingFolders&, std::shared_ptr<RecordingFeed>) {
        // Asking for the mover and moving folders must not build the recorder, so making its parts
        // fails the test.
        ADD_FAILURE() << "the mover builds no recorder";
        return RecorderParts{};
      });
  const ProductJoins joins(
      main, main, library, recorder, [] {}, nullptr, ProductJoins::Patience{});
  std::ofstream(folder / "Pictures" / "Shot.png") << "png";
  std::ofstream(folder / "P" / "Videos" / "Talk.mp4") << "mp4";
  // Only "P" is named by a journal, which is why "Pictures" can still be moved below.
  leaveUnfinished(folder / "P");

  const LibraryMover mover = joins.mover();
  EXPECT_EQ(mover.temporaryPrefix(), identity.hiddenFileStem() + "move-");
  const auto refused = mover.move(folder / "P", folder / "Moved P");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), LibraryMoveError::recordingUnfinished());
  EXPECT_TRUE(std::filesystem::exists(folder / "P" / "Videos" / "Talk.mp4"));

  const auto moved = mover.move(folder / "Pictures", folder / "Moved Pictures");
  ASSERT_TRUE(moved.has_value()) << static_cast<int>(moved.error().kind);
  EXPECT_TRUE(std::filesystem::exists(folder / "Moved Pictures" / "Shot.png"));

  // While a recording runs the mover refuses even the folder it has just moved, which no journal
  // names, and it gives a different error from the one for an unfinished recording.
  library.runtime->recordingPause()->set(true);
  const auto whileRecording = joins.mover().move(folder / "Moved Pictures", folder / "Pictures");
  ASSERT_FALSE(whileRecording.has_value());
  EXPECT_EQ(whileRecording.error().kind, LibraryMoveError::Kind::recordingInProgress);
  EXPECT_FALSE(library.runtime->isBuilt());
}

}  // namespace
}  // namespace quorvel
