#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "Markup/HandOut/MarkupExportFiles.h"
#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

using testing::namesIn;
using testing::readFile;
using testing::writeFile;

mode_t exportFilesModeOf(const std::filesystem::path& path) {
  // lstat reports on a link itself and does not follow it. A path that cannot be read gives 0,
  // which cannot be mistaken for the 0700 the test expects.
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 0777;
}

class MarkupExportFilesTest : public ::testing::Test {
 protected:
  // The order of these fields matters: drag is built from folder, and files from drag.
  testing::TemporaryFolder folder;
  std::filesystem::path drag = folder / "runtime" / "markup-drag";
  MarkupExportFiles files{drag};
};

TEST_F(MarkupExportFilesTest, WriteMakesTheParentsAndReplacesWhatIsThereLeavingNothingElse) {
  const auto target = folder / "a" / "b" / "copy.png";
  ASSERT_TRUE(files.write("first", target));
  ASSERT_TRUE(files.write("second", target));
  EXPECT_EQ(readFile(target), "second");
  // Listing the folder after the second write also shows that no working file stayed beside the
  // target.
  EXPECT_EQ(namesIn(target.parent_path()), std::vector<std::string>{"copy.png"});
}

TEST_F(MarkupExportFilesTest, FailuresAreMappedAndLeaveNoWorkingFile) {
  struct Case {
    FileSystemCallKind call;
    int error;
    MarkupStoreError expected;
  };
  // Errors fall into three groups: no permission, which includes a read-only file system; no
  // space, which includes a used-up quota; and the rest, which keep their errno.
  const Case cases[] = {
      {FileSystemCallKind::makeDirectory, EROFS, MarkupStoreError::notPermitted()},
      {FileSystemCallKind::createExclusive, EACCES, MarkupStoreError::notPermitted()},
      {FileSystemCallKind::createExclusive, EPERM, MarkupStoreError::notPermitted()},
      {FileSystemCallKind::createExclusive, ENOSPC, MarkupStoreError::diskFull()},
      {FileSystemCallKind::rename, EDQUOT, MarkupStoreError::diskFull()},
      {FileSystemCallKind::rename, EIO, MarkupStoreError::failed(EIO)},
  };
  for (const Case& each : cases) {
    FaultInjectingFileSystemCalls calls;
    calls.failWhen(each.call, each.error);
    MarkupExportFiles failing(drag, calls);
    const auto target = folder / "out" / "copy.jpg";
    const auto written = failing.write("bytes", target);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), each.expected) << int(each.call) << " " << each.error;
    EXPECT_FALSE(std::filesystem::exists(target));
    // When making the directory is what failed, there may be no parent folder to list.
    if (std::filesystem::exists(target.parent_path())) {
      EXPECT_TRUE(namesIn(target.parent_path()).empty());
    }
  }
}

TEST_F(MarkupExportFilesTest, EveryDragFileHasAPrivateFolderOfItsOwnInTheDragFolder) {
  const auto first = files.dragFile("Shot 1.heic");
  const auto second = files.dragFile("Shot 1.heic");
  EXPECT_NE(first, second);
  EXPECT_EQ(first.filename(), "Shot 1.heic");
  EXPECT_EQ(first.parent_path().parent_path(), drag);
  // An identifier written as text has 36 characters, so two files of the same name do not meet.
  EXPECT_EQ(first.parent_path().filename().string().size(), 36u);
  // So far only paths were chosen; the folder appears with the first write.
  EXPECT_FALSE(std::filesystem::exists(drag));

  ASSERT_TRUE(files.write("heic", first));
  ASSERT_TRUE(files.write("heic", second));
  EXPECT_EQ(exportFilesModeOf(drag), 0700u);
  EXPECT_EQ(exportFilesModeOf(first.parent_path()), 0700u);

  files.removeDragFile(first);
  EXPECT_FALSE(std::filesystem::exists(first.parent_path()));
  EXPECT_EQ(readFile(second), "heic");
  files.removeDragFiles();
  EXPECT_FALSE(std::filesystem::exists(drag));
  // A second removal, with the folder already gone, must pass quietly.
  files.removeDragFiles();
}

TEST_F(MarkupExportFilesTest, OnlyHoldingFoldersDirectlyInTheDragFolderAreRemoved) {
  const auto picture = folder / "pictures" / "Shot.png";
  std::filesystem::create_directories(picture.parent_path());
  writeFile(picture, "picture");
  const auto kept = files.dragFile("Shot.png");
  ASSERT_TRUE(files.write("drawn", kept));

  // Each path lacks a holding folder directly inside the drag folder. For drag / "Shot.png" the
  // parent is the drag folder itself, so removing the parent would take the kept file along; the
  // paths with dots reach such places, or outside ones, only once they are resolved.
  for (const std::filesystem::path& other :
       {picture, drag / "Shot.png", kept.parent_path() / ".." / ".." / "pictures" / "Shot.png", drag / ".." / "x",
        drag / "." / "x"}) {
    files.removeDragFile(other);
  }
  EXPECT_EQ(readFile(picture), "picture");
  EXPECT_EQ(readFile(kept), "drawn");
  EXPECT_TRUE(std::filesystem::exists(drag));
}

TEST_F(MarkupExportFilesTest, ALinkPlantedAtTheDragFolderIsRefusedAndNeverFollowed) {
  const auto elsewhere = folder / "elsewhere";
  // The folder's name has the form of an identifier, so by its name alone it would pass for a
  // holding folder. The link above it has to be what stops the removal.
  const auto planted = elsewhere / "00000000-0000-0000-0000-000000000000" / "keep.png";
  std::filesystem::create_directories(planted.parent_path());
  writeFile(planted, "someone else's");
  std::filesystem::create_directories(drag.parent_path());
  std::filesystem::create_directory_symlink(elsewhere, drag);

  const auto file = files.dragFile("Shot.png");
  const auto written = files.write("drawn", file);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), MarkupStoreError::failed(ELOOP));
  EXPECT_EQ(namesIn(elsewhere), std::vector<std::string>{"00000000-0000-0000-0000-000000000000"});

  files.removeDragFile(drag / "00000000-0000-0000-0000-000000000000" / "keep.png");
  EXPECT_EQ(readFile(planted), "someone else's");
  // This removes the link itself and leaves the folder it points to untouched.
  files.removeDragFiles();
  EXPECT_FALSE(std::filesystem::is_symlink(drag));
  EXPECT_EQ(readFile(planted), "someone else's");
}

}  // namespace
}  // namespace quorvel
