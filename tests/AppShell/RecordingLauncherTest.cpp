// How the capture bar's choice starts a recording, and which folders unfinished recordings still use.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProductServices/Composition/CaptureBarRecordingLauncher.h"
#include "ProductServices/Composition/UnfinishedRecordings.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "RecorderDoubles.h"
#include "VideoEngine/VideoFiles.h"
#include "VideoEngine/VideoJournal.h"

namespace quorvel {
namespace {

struct LaunchCase {
  std::string name;
  RecordingIntent intent;
  RecordingRequest request;
};

TEST(CaptureBarRecordingLauncherTest, TheBarsChoiceCarriesOverUnchanged) {
  using Sound = RecordingIntent::SystemSound;
  const ScreenRect rect{10.5, 20, 300, 200.25};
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

  const TaskHandle<void> launched =
      spawn(main, first.launch({DisplayTarget{DisplayID{1}}, RecordingIntent::SystemSound::none, false}));
  main.runUntilIdle();
  EXPECT_TRUE(launched.isFinished());
  EXPECT_EQ(doubles.partsMade, 1);
  EXPECT_EQ(doubles.recorder->model()->state().kind, RecordingState::Kind::recording);
  ASSERT_EQ(doubles.engine->startRequests().size(), 1u);
  EXPECT_TRUE(doubles.engine->startRequests().front().source.display.has_value());

  spawn(main, doubles.recorder->model()->stop());
  main.runUntilIdle();
  CaptureBarRecordingLauncher second(doubles.recorder);
  spawn(main, second.launch({DisplayTarget{DisplayID{1}}, RecordingIntent::SystemSound::none, false}));
  main.runUntilIdle();
  EXPECT_EQ(doubles.partsMade, 1);
  EXPECT_EQ(doubles.engine->startRequests().size(), 2u);
}

class UnfinishedRecordingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder / "P" / "Videos");
    std::filesystem::create_directories(folder / "Pictures");
  }

  // An unfinished recording whose movie lies under `library`'s "Videos" folder.
  void leaveUnfinished(const std::filesystem::path& library, const std::string& word = {}) {
    VideoJournal journal;
    journal.id = Uuid::random();
    journal.libraryRoot = library;
    journal.temporaryPath = library / "Videos" / (VideoFiles::temporaryPrefix() + journal.id.text() + ".mov");
    if (!word.empty()) journal.temporaryPath = journal.copyURL(word);
    journal.source.id = journal.id;
    ASSERT_TRUE(VideoFiles::writeJournal(journal, journals));
  }

  testing::TemporaryFolder folder;
  std::filesystem::path journals = folder / "journals";
};

TEST_F(UnfinishedRecordingsTest, AMovieUnderTheFolderCountsWithOrWithoutATrailingSlashButASiblingsPrefixDoesNot) {
  EXPECT_FALSE(UnfinishedRecordings::areNamed(folder / "P", journals)) << "no journal folder";
  leaveUnfinished(folder / "P");
  EXPECT_TRUE(UnfinishedRecordings::areNamed(folder / "P", journals));
  EXPECT_TRUE(UnfinishedRecordings::areNamed((folder / "P").string() + "//", journals));
  EXPECT_TRUE(UnfinishedRecordings::areNamed(folder.path(), journals));
  EXPECT_FALSE(UnfinishedRecordings::areNamed(folder / "Pictures", journals));
  EXPECT_FALSE(UnfinishedRecordings::areNamed(folder / "P" / "Videos" / "Other", journals));
}

TEST_F(UnfinishedRecordingsTest, AFolderBehindALinkCountsAndACopyElsewhereDoesNot) {
  std::filesystem::create_directory_symlink(folder / "P", folder / "Linked");
  leaveUnfinished(folder / "Elsewhere", "kept");
  EXPECT_FALSE(UnfinishedRecordings::areNamed(folder / "Linked", journals));
  leaveUnfinished(folder / "P", "finished");
  EXPECT_TRUE(UnfinishedRecordings::areNamed(folder / "Linked", journals));
}

}  // namespace
}  // namespace quorvel
