/*
 * Checks that a folder below a base is opened only when no component of the relative path is a
 * symbolic link. The same expectations run once with the kernel's single call and once with the
 * fallback walk, so both ways must agree on what opens and on the errno of each refusal.
 */
#include "QuorvelCore/Files/FolderWithoutLinks.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Without a fault the kernel's openat2 answers; with ENOSYS the walk one component at a time does.
class FolderWithoutLinksTest : public ::testing::TestWithParam<bool> {
 protected:
  FolderWithoutLinksTest() {
    if (GetParam()) calls.failWhen(FileSystemCallKind::openFolderBeneath, ENOSYS);
    fs::create_directories(folder / "base" / "Videos" / "2026");
    fs::create_directory(folder / "outside");
    fs::create_directory_symlink(folder / "outside", folder / "base" / "Recordings");
    fs::create_directory_symlink(folder / "base", folder / "chosen");
    testing::writeFile(folder / "base" / "file", "");
  }

  testing::TemporaryFolder folder;
  FaultInjectingFileSystemCalls calls;
};

TEST_P(FolderWithoutLinksTest, OpensRealFoldersAndRefusesALinkInAnyComponent) {
  EXPECT_TRUE(FolderWithoutLinks::open(folder / "base", "Videos/2026", calls));
  EXPECT_TRUE(FolderWithoutLinks::open(folder / "chosen", "Videos", calls)) << "the base itself may be a link";
  EXPECT_EQ(FolderWithoutLinks::open(folder / "base", "Recordings", calls).error(), ELOOP);
  // There is no "x" behind the link. ELOOP instead of ENOENT shows that the link is refused before
  // anything beyond it is looked up.
  EXPECT_EQ(FolderWithoutLinks::open(folder / "base", "Recordings/x", calls).error(), ELOOP);
  EXPECT_EQ(FolderWithoutLinks::open(folder / "base", "file", calls).error(), ENOTDIR);
  // "Recordings" is a link and would give ELOOP, so EINVAL shows that the ".." is refused for its
  // form alone.
  EXPECT_EQ(FolderWithoutLinks::open(folder / "base", "Videos/../Recordings", calls).error(), EINVAL);
  EXPECT_EQ(FolderWithoutLinks::open(folder / "base", "/etc", calls).error(), EINVAL);
}

INSTANTIATE_TEST_SUITE_P(KernelAndFallback, FolderWithoutLinksTest, ::testing::Bool());

}  // namespace
}  // namespace quorvel
