/*
 * Checks the library pane's model: its indexing switches, the folder paths it shows, and its
 * requests to show a folder in the file manager. The fixture supplies switches that log each
 * write, a reading that counts its runs, and a revealer that can hold back its failures. Paths
 * come through a callback on the fixture's folders, which lets one model be checked against many
 * folders.
 */
#include "ProductUI/Models/Settings/LibrarySettingsModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ProductUI/Models/Doubles/FakeLibraryFiles.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

using Kind = UnderstandingJobKind;

class CountingSwitches final : public LibraryIndexingSwitching {
 public:
  // The answer is fixed and ignores what was written: screenText is off and the other kinds are
  // on.
  bool isIndexingOn(Kind kind) const override { return kind != Kind::screenText; }
  void setIndexing(bool on, Kind kind) override { writes.push_back({on, kind}); }
  std::vector<std::pair<bool, Kind>> writes;
};

// The counter comes in as a parameter, which the coroutine keeps a copy of, so the task doesn't
// depend on the lambda that made it.
Task<void> countReading(int* reads) {
  ++*reads;
  co_return;
}

class LibrarySettingsModelTest : public ::testing::Test {
 protected:
  ManualExecutor main;
  std::shared_ptr<CountingSwitches> switches = std::make_shared<CountingSwitches>();
  std::shared_ptr<FakeLibraryFiles> revealer = std::make_shared<FakeLibraryFiles>();
  LibraryFolders folders{"/home/a/Pictures/Captures/", "/mnt/disk/Movies"};
  int reads = 0;
  std::shared_ptr<LibrarySettingsModel> model = std::make_shared<LibrarySettingsModel>(
      main, switches, [this] { return folders; }, revealer, [this] { return countReading(&reads); });
};

TEST_F(LibrarySettingsModelTest, OnlyARealChangeIsWrittenAndSwitchingOnReadsWhatIsMissing) {
  // shotText is already on, so this writes nothing and starts no reading.
  model->set(Kind::shotText, true);
  model->set(Kind::screenText, true);
  // The switches still answer off for screenText, so this write happens only because the model
  // remembers that it was set to on. The same call again is then no change.
  model->set(Kind::screenText, false);
  model->set(Kind::screenText, false);
  main.runUntilIdle();
  EXPECT_EQ(switches->writes,
            (std::vector<std::pair<bool, Kind>>{{true, Kind::screenText}, {false, Kind::screenText}}));
  // Only switching screenText on starts a reading; switching it off starts none.
  EXPECT_EQ(reads, 1);
  // The series' text has no switch of its own and counts as on.
  EXPECT_TRUE(model->isOn(Kind::seriesText));
  // Already on, so this writes nothing; the write checked below comes from switching it off.
  model->set(Kind::seriesText, true);
  model->set(Kind::seriesText, false);
  EXPECT_EQ(switches->writes.back(), (std::pair<bool, Kind>{false, Kind::seriesText}));
}

TEST_F(LibrarySettingsModelTest, PathsInsideTheHomeFolderStartWithATilde) {
  // The home folder is replaced only at a folder boundary: /Users/ab/Pictures stays whole under
  // the home /Users/a. A closing slash is dropped except for "/" itself, an empty home or "/"
  // shortens nothing, and bytes that aren't valid UTF-8 still match.
  struct Case {
    std::filesystem::path folder;
    std::string home;
    std::string shown;
  };
  const std::vector<Case> cases{
      {"/Users/a/Pictures/Captures/", "/Users/a", "~/Pictures/Captures"},
      {"/Users/a", "/Users/a", "~"},
      {"/Users/a/", "/Users/a", "~"},
      {"/Users/ab/Pictures", "/Users/a", "/Users/ab/Pictures"},
      {"/Volumes/Disk/Movies", "/Users/a", "/Volumes/Disk/Movies"},
      {"/Users/a/Pictures", "", "/Users/a/Pictures"},
      {"/Users/a/Pictures", "/", "/Users/a/Pictures"},
      {"/", "/Users/a", "/"},
      {"/home/\xff\xfe/Pictures/", "/home/\xff\xfe", "~/Pictures"},
  };
  for (const Case& each : cases) {
    folders.setPictures(each.folder);
    EXPECT_EQ(model->path(LibraryFolder::pictures, each.home), each.shown) << each.folder;
  }
}

TEST_F(LibrarySettingsModelTest, ShowInFinderRevealsTheOneFolder) {
  model->showInFinder(LibraryFolder::movies);
  EXPECT_EQ(revealer->revealed, std::vector<std::vector<std::filesystem::path>>{{"/mnt/disk/Movies"}});
}

TEST_F(LibrarySettingsModelTest, OnlyTheLastShowInFilesThatNothingCarriedOutIsToldUntilTheNextOne) {
  revealer->reveals = false;
  // Failures now wait until failHeldReveals, like a file manager that answers after the call has
  // returned.
  revealer->failsLater = true;
  model->showInFinder(LibraryFolder::pictures);
  EXPECT_FALSE(model->revealFailed().get()) << "not before the file manager's answer";
  revealer->failHeldReveals();
  EXPECT_TRUE(model->revealFailed().get());

  model->showInFinder(LibraryFolder::pictures);
  EXPECT_FALSE(model->revealFailed().get()) << "a new ask clears the old failure";
  model->showInFinder(LibraryFolder::movies);
  // The request just made stays held while the next one goes through. When its failure arrives it
  // belongs to an older request, so it must not set the flag.
  revealer->reveals = true;
  revealer->failsLater = false;
  model->showInFinder(LibraryFolder::movies);
  revealer->failHeldReveals();
  EXPECT_FALSE(model->revealFailed().get()) << "an earlier ask's answer comes after a later ask";

  revealer->reveals = false;
  revealer->failsLater = true;
  model->showInFinder(LibraryFolder::movies);
  // The held failure arrives after the model is gone and must not reach it; the test has only to
  // run through.
  model.reset();
  revealer->failHeldReveals();
}

}  // namespace
}  // namespace quorvel
