#include "ProductUI/Models/Settings/LibrarySettingsModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

using Kind = UnderstandingJobKind;

class CountingSwitches final : public LibraryIndexingSwitching {
 public:
  bool isIndexingOn(Kind kind) const override { return kind != Kind::screenText; }
  void setIndexing(bool on, Kind kind) override { writes.push_back({on, kind}); }
  std::vector<std::pair<bool, Kind>> writes;
};

class CollectingRevealer final : public LibraryFileRevealing {
 public:
  void revealInFileViewer(const std::vector<std::filesystem::path>& files, std::function<void()>) override {
    revealed.push_back(files);
  }
  std::vector<std::vector<std::filesystem::path>> revealed;
};

Task<void> countReading(int* reads) {
  ++*reads;
  co_return;
}

class LibrarySettingsModelTest : public ::testing::Test {
 protected:
  ManualExecutor main;
  std::shared_ptr<CountingSwitches> switches = std::make_shared<CountingSwitches>();
  std::shared_ptr<CollectingRevealer> revealer = std::make_shared<CollectingRevealer>();
  LibraryFolders folders{"/home/a/Pictures/Captures/", "/mnt/disk/Movies"};
  int reads = 0;
  LibrarySettingsModel model{main, switches, [this] { return folders; }, revealer,
                             [this] { return countReading(&reads); }};
};

TEST_F(LibrarySettingsModelTest, OnlyARealChangeIsWrittenAndSwitchingOnReadsWhatIsMissing) {
  model.set(Kind::shotText, true);
  model.set(Kind::screenText, true);
  model.set(Kind::screenText, false);
  model.set(Kind::screenText, false);
  main.runUntilIdle();
  EXPECT_EQ(switches->writes,
            (std::vector<std::pair<bool, Kind>>{{true, Kind::screenText}, {false, Kind::screenText}}));
  EXPECT_EQ(reads, 1);
  // The series' text has no switch of its own and counts as on.
  EXPECT_TRUE(model.isOn(Kind::seriesText));
  model.set(Kind::seriesText, true);
  model.set(Kind::seriesText, false);
  EXPECT_EQ(switches->writes.back(), (std::pair<bool, Kind>{false, Kind::seriesText}));
}

TEST_F(LibrarySettingsModelTest, PathsInsideTheHomeFolderStartWithATilde) {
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
    EXPECT_EQ(model.path(LibraryFolder::pictures, each.home), each.shown) << each.folder;
  }
}

TEST_F(LibrarySettingsModelTest, ShowInFinderRevealsTheOneFolder) {
  model.showInFinder(LibraryFolder::movies);
  EXPECT_EQ(revealer->revealed, std::vector<std::vector<std::filesystem::path>>{{"/mnt/disk/Movies"}});
}

}  // namespace
}  // namespace quorvel
