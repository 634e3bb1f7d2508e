// The library window's copier and leaving trash over in-memory doubles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CaptureBar/Doubles/FakeShotFiles.h"
#include "ProductServices/Library/LibraryItemCopier.h"
#include "ProductServices/Library/LibraryLeavingTrash.h"
#include "ProductUI/Models/Doubles/FakeLibraryHandOut.h"
#include "ProductUI/Models/Doubles/FakeLibraryTrash.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Drives the window's copier and its leaving trash on a manual executor, so that a spawned task
// has ended once the executor is idle. The copier is given a pasteboard that keeps what is written
// and can refuse it, together with fakes for the shot copier and the hand-out and a set of paths
// in place of a disk. The trash wraps a fake that fails for a chosen file name, and its two
// callbacks write to one list that shows their order.
class RecordingPasteboard final : public PasteboardWriting {
 public:
  bool write(const std::vector<PasteboardItem>& items) override {
    writes.push_back(items);
    return accepts;
  }
  bool accepts = true;
  std::vector<std::vector<PasteboardItem>> writes;
};

LibraryItem itemOf(LibraryItemKind kind, const char* file) {
  LibraryItem item;
  item.id = Uuid::random();
  item.kind = kind;
  item.fileURL = file;
  return item;
}

class LibraryItemCopierTest : public ::testing::Test {
 protected:
  // Runs the copy to its end on this thread. The wait is zero because an idle executor should have
  // finished it; a copy that is still open counts as false, so it cannot pass for a success.
  bool copy(LibraryItemCopier& copier, std::vector<LibraryItem> items) {
    const TaskHandle<bool> copying = spawn(main, copier.copy(std::move(items)));
    main.runUntilIdle();
    return blockingWait(copying, std::chrono::seconds(0)).value_or(false);
  }

  ManualExecutor main;
  std::shared_ptr<FakeShotFiles> shots = std::make_shared<FakeShotFiles>(true);
  std::shared_ptr<RecordingPasteboard> pasteboard = std::make_shared<RecordingPasteboard>();
  // Stands in for the disk. A path missing here, such as /l/gone.png, counts as a file that no
  // longer exists.
  std::set<fs::path> onDisk{"/l/movie.mov", "/l/b.png"};
  // Looks into the set at the time of the call, so a test may change the set after the copier was
  // made.
  LibraryItemCopier::FileExists exists = [this](const fs::path& file) { return onDisk.contains(file); };
};

TEST_F(LibraryItemCopierTest, OneScreenshotGoesToTheShotCopierAndTheRestAsFilesThatExist) {
  LibraryItemCopier copier(shots, nullptr, pasteboard, exists);
  EXPECT_TRUE(copy(copier, {itemOf(LibraryItemKind::screenshot, "/l/gone.png")}));
  EXPECT_THAT(shots->copied(), ::testing::ElementsAre("/l/gone.png")) << "no existence test for one screenshot";

  // With several items the missing picture is dropped and the other two keep their order, so three
  // items in make two files out.
  EXPECT_TRUE(copy(
      copier, {itemOf(LibraryItemKind::recording, "/l/movie.mov"), itemOf(LibraryItemKind::screenshot, "/l/gone.png"),
               itemOf(LibraryItemKind::screenshot, "/l/b.png")}));
  // Just one write although two copies were made: the single screenshot went to the shot copier
  // and not to this pasteboard.
  ASSERT_EQ(pasteboard->writes.size(), 1U);
  EXPECT_EQ(pasteboard->writes.front(),
            (std::vector<PasteboardItem>{PasteboardFile{"/l/movie.mov"}, PasteboardFile{"/l/b.png"}}));

  // Two missing files leave nothing to write. The copy reports false before touching the
  // pasteboard, which would otherwise lose what it held.
  EXPECT_FALSE(copy(copier, {itemOf(LibraryItemKind::gif, "/l/gone.gif"), itemOf(LibraryItemKind::gif, "/l/x.gif")}));
  EXPECT_EQ(pasteboard->writes.size(), 1U) << "all missing: the clipboard is left alone";
}

TEST_F(LibraryItemCopierTest, HandedOutFilesAreDiscardedWhenTheClipboardRefusesThem) {
  const auto handOut = std::make_shared<FakeLibraryHandOut>();
  LibraryItemCopier copier(shots, handOut, pasteboard, exists);
  const std::vector<LibraryItem> items{itemOf(LibraryItemKind::recording, "/l/movie.mov"),
                                       itemOf(LibraryItemKind::screenshot, "/l/b.png")};
  EXPECT_TRUE(copy(copier, items));
  EXPECT_TRUE(handOut->discarded.empty());

  pasteboard->accepts = false;
  EXPECT_FALSE(copy(copier, items));
  // Both files come back in one call, as a single list in the order they were handed out.
  EXPECT_THAT(handOut->discarded, ::testing::ElementsAre(std::vector<fs::path>{"/l/movie.mov", "/l/b.png"}));

  // Now the hand-out itself fails, so there are no files to offer. The count of writes, taken
  // beforehand, must stay the same.
  handOut->fails = true;
  const std::size_t writes = pasteboard->writes.size();
  EXPECT_FALSE(copy(copier, items));
  EXPECT_EQ(pasteboard->writes.size(), writes);
}

TEST(LibraryLeavingTrashTest, LeavingIsToldBeforeAndLeftOnlyAfterASuccessfulMove) {
  ManualExecutor main;
  // Fails by file name, so one trash gives both outcomes: a.png moves and locked.png is refused.
  const auto base = std::make_shared<FakeLibraryTrash>(
      std::map<std::string, LibraryTrashError>{{"locked.png", LibraryTrashError::notPermitted()}});
  std::vector<std::string> told;
  LibraryLeavingTrash trash(
      base, [&told](const fs::path& file) { told.push_back("leaving " + file.filename().string()); },
      [&told](const fs::path& file) { told.push_back("left " + file.filename().string()); });

  for (const char* file : {"/l/a.png", "/l/locked.png"}) {
    const auto moving = spawn(main, trash.moveToTrash(file));
    main.runUntilIdle();
    const auto moved = blockingWait(moving, std::chrono::seconds(0));
    // The outer value says that the task ended; the move's own result lies inside and is checked
    // next.
    ASSERT_TRUE(moved.has_value());
    if (std::string(file) == "/l/locked.png") {
      EXPECT_EQ(*moved, unexpected(LibraryTrashError::notPermitted()));
    } else {
      EXPECT_TRUE(moved->has_value());
    }
  }
  // The refused file has its "leaving" line but no "left" line, and in the successful move
  // "leaving" comes before "left".
  EXPECT_THAT(told, ::testing::ElementsAre("leaving a.png", "left a.png", "leaving locked.png"));
}

}  // namespace
}  // namespace quorvel
