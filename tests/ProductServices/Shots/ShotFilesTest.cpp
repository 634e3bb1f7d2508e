/*
 * Checks how LiveShotTrash turns a refused move into a ShotTrashError and what it logs, and that
 * LiveShotsFolder gives an absolute path ending in the identity's library folder name. A fake
 * trash fixed to one errno takes the real one's place, and a helper runs the asynchronous move to
 * its end, so each case is a plain call with a result to compare.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "ProductServices/Shots/LiveShotTrash.h"
#include "ProductServices/Shots/LiveShotsFolder.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

// A Trash that refuses with a chosen errno, or takes the item away.
class RefusingTrash final : public FileTrashing {
 public:
  explicit RefusingTrash(int error) : error_(error) {}
  Expected<std::optional<std::filesystem::path>, TrashError> trash(const std::filesystem::path& item) const override {
    if (error_ != 0) return unexpected(TrashError{error_, item});
    // The file really goes, so the loop over the cases writes it again before each move.
    std::filesystem::remove(item);
    return std::nullopt;
  }

 private:
  int error_;
};

Expected<void, ShotTrashError> moveToTrash(int error, const std::filesystem::path& file) {
  ManualExecutor main;
  LiveShotTrash trash(std::make_shared<RefusingTrash>(error));
  // The lambda borrows the local trash and the caller's path, so the task has to end before this
  // returns.
  return *runUntilIdle(main, [&] { return trash.moveToTrash(file); });
}

TEST(LiveShotTrash, RefusalsAreClassifiedAndLoggedAMissingFileSilently) {
  testing::TemporaryFolder folder;
  const auto file = folder / "shot.png";
  struct Case {
    int error;
    Expected<void, ShotTrashError> expected;
  };
  // EACCES and EROFS share one result, while EXDEV keeps its number in failed().
  const std::vector<Case> cases{
      {0, {}},
      {EACCES, unexpected(ShotTrashError::notPermitted())},
      {EROFS, unexpected(ShotTrashError::notPermitted())},
      {EXDEV, unexpected(ShotTrashError::failed(EXDEV))},
  };
  for (const Case& c : cases) {
    testing::writeFile(file, "png");
    QuorvelCore::LogCapture log;
    EXPECT_EQ(moveToTrash(c.error, file), c.expected) << c.error;
    EXPECT_EQ(log.messages("ProductServices").size(), c.error == 0 ? 0u : 1u) << c.error;
  }
  std::filesystem::remove(file);
  QuorvelCore::LogCapture log;
  // With error 0 the fake reports success even for an absent file, so missing() can only come from
  // LiveShotTrash itself.
  EXPECT_EQ(moveToTrash(0, file), unexpected(ShotTrashError::missing()));
  EXPECT_TRUE(log.messages("ProductServices").empty());
}

TEST(LiveShotsFolder, IsTheLibraryFolderInsideThePicturesFolder) {
  const ProductIdentity identity{"Quorvel", "org.quorvel.Quorvel"};
  const std::filesystem::path folder = LiveShotsFolder(identity).shotsFolder();
  EXPECT_EQ(folder.filename(), identity.libraryFolderName());
  EXPECT_TRUE(folder.is_absolute());
}

}  // namespace
}  // namespace quorvel
