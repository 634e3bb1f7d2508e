/*
 * Tests the layer over the POSIX file calls, first on the real file system and then through the
 * double that injects faults. Calls answer with a result or with the errno of their failure, which
 * the tests compare directly. The double records the calls made through it, then fails those that
 * a counted fault or a predicate picks out and passes the others on to the real file system.
 * Faults belong to one kind of call, so a test can break a single step of a longer operation.
 */
#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/Files/FileSystemCalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <latch>
#include <thread>
#include <vector>

#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;

const FileSystemCalls& live = FileSystemCalls::live();

TEST(FileSystemCallsTest, ExclusiveRenameMovesToAFreeNameAndNeverReplaces) {
  TemporaryFolder folder;
  writeFile(folder / "a", "A");
  writeFile(folder / "b", "B");

  // A plain rename would replace "b" without a word. Here the taken name must give EEXIST and
  // leave both files as they were, which lets "a" be moved to a free name next.
  const auto refused = live.renameExclusive(folder / "a", folder / "b");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), EEXIST);
  EXPECT_EQ(readFile(folder / "b"), "B");

  ASSERT_TRUE(live.renameExclusive(folder / "a", folder / "c"));
  EXPECT_EQ(readFile(folder / "c"), "A");
  EXPECT_FALSE(std::filesystem::exists(folder / "a"));
}

TEST(FileSystemCallsTest, ExclusiveCreateRefusesAnyExistingNameAndNeverFollowsALink) {
  TemporaryFolder folder;
  writeFile(folder / "taken", "kept");
  // A link that points to nothing still takes its name. An open that followed it would create
  // "nowhere", which the check after the loop rules out.
  std::filesystem::create_symlink(folder / "nowhere", folder / "dangling");

  for (const char* name : {"taken", "dangling"}) {
    const auto refused = live.createExclusive(folder / name, 0644);
    ASSERT_FALSE(refused) << name;
    EXPECT_EQ(refused.error(), EEXIST) << name;
  }
  EXPECT_EQ(readFile(folder / "taken"), "kept");
  EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));

  auto created = live.createExclusive(folder / "new", 0600);
  ASSERT_TRUE(created);
  EXPECT_TRUE(created->isOpen());
  EXPECT_TRUE(created->close());
  EXPECT_EQ(std::filesystem::file_size(folder / "new"), 0U);
}

TEST(FileSystemCallsTest, StatusAndSyncNeverLookThroughALink) {
  TemporaryFolder folder;
  writeFile(folder / "file", "data");
  std::filesystem::create_symlink(folder / "file", folder / "link");

  const auto status = live.linkStatus(folder / "link");
  ASSERT_TRUE(status);
  // Had the link been followed, the mode would be that of the regular file behind it.
  EXPECT_TRUE(S_ISLNK(status->st_mode));

  EXPECT_TRUE(live.syncFile(folder / "file"));
  EXPECT_TRUE(live.syncFolder(folder.path()));
  const auto throughLink = live.syncFile(folder / "link");
  ASSERT_FALSE(throughLink);
  // ELOOP is what an open that refuses links answers. Syncing through the link would flush a file
  // other than the one named.
  EXPECT_EQ(throughLink.error(), ELOOP);
  const auto fileAsFolder = live.syncFolder(folder / "file");
  ASSERT_FALSE(fileAsFolder);
  EXPECT_EQ(fileAsFolder.error(), ENOTDIR);
}

TEST(FileSystemCallsTest, FailuresAnswerTheirErrno) {
  TemporaryFolder folder;
  writeFile(folder / "file", "data");

  EXPECT_EQ(live.unlink(folder / "missing").error(), ENOENT);
  // The plain call reports any taken name as EEXIST, even one taken by a file. makeFolders has to
  // tell these cases apart: it accepts a folder and answers ENOTDIR for a file.
  EXPECT_EQ(live.makeDirectory(folder / "file", 0755).error(), EEXIST);
  EXPECT_EQ(live.link(folder / "file", folder / "file").error(), EEXIST);
  EXPECT_EQ(live.linkStatus(folder / "file" / "below").error(), ENOTDIR);
  EXPECT_EQ(live.volumeStatistics(folder / "missing").error(), ENOENT);
  EXPECT_EQ(live.rename(folder / "missing", folder / "other").error(), ENOENT);

  const auto statistics = live.volumeStatistics(folder.path());
  ASSERT_TRUE(statistics);
  // The block counts are given in units of f_frsize, so a zero here would make every size computed
  // from them zero.
  EXPECT_GT(statistics->f_frsize, 0U);
}

TEST(FileSystemCallsTest, FolderRemovalGoesNoFurtherThanAsked) {
  TemporaryFolder folder;
  std::filesystem::create_directories(folder / "outside");
  writeFile(folder / "outside" / "kept", "data");
  std::filesystem::create_directories(folder / "tree" / "inner");
  // This link leads out of the tree. Removing the tree must delete the link itself and not go down
  // into "outside", whose file is read again below.
  std::filesystem::create_directory_symlink(folder / "outside", folder / "tree" / "inner" / "link");

  // removeFolder takes only an empty folder, so the whole tree is still there for removeAll to
  // clear.
  EXPECT_EQ(live.removeFolder(folder / "tree").error(), ENOTEMPTY);
  EXPECT_TRUE(live.removeAll(folder / "tree"));
  EXPECT_FALSE(std::filesystem::exists(folder / "tree"));
  EXPECT_EQ(readFile(folder / "outside" / "kept"), "data");
  EXPECT_TRUE(live.removeAll(folder / "tree")) << "nothing to remove is no failure";
  // A missing folder is an error here, unlike for removeAll just above, which only promises that
  // nothing is left.
  EXPECT_EQ(live.removeFolder(folder / "tree").error(), ENOENT);
}

// makeFolders makes each level through the object's own makeDirectory. That is why a fault set on
// one level is felt by the whole call.
TEST(FileSystemCallsTest, MakingFoldersGoesThroughEachLevelsCall) {
  TemporaryFolder folder;
  FaultInjectingFileSystemCalls calls;
  writeFile(folder / "file", "");

  EXPECT_TRUE(calls.makeFolders(folder / "a" / "b" / "c", 0755));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "a" / "b" / "c"));
  EXPECT_TRUE(calls.makeFolders(folder / "a" / "b", 0755)) << "an existing folder is no failure";
  EXPECT_EQ(calls.makeFolders(folder / "file", 0755).error(), ENOTDIR);
  EXPECT_EQ(calls.makeFolders(folder / "file" / "below", 0755).error(), ENOTDIR);

  // Only the call for "x" is failed. Its error must come back at once: going on to "y" below a
  // missing folder would hide EACCES behind an ENOENT.
  calls.failWhen(FileSystemCallKind::makeDirectory, EACCES,
                 [&](const FileSystemCallRecord& call) { return call.path == folder / "x"; });
  EXPECT_EQ(calls.makeFolders(folder / "x" / "y", 0755).error(), EACCES);
  EXPECT_FALSE(std::filesystem::exists(folder / "x"));
}

TEST(FaultInjectingFileSystemCallsTest, CountedFaultsFailTheNextCallsOfTheirKindThenPassThrough) {
  TemporaryFolder folder;
  FaultInjectingFileSystemCalls fileSystem;
  // Two faults are set. The first and second makeDirectory use them up, the linkStatus between
  // them takes none, and the third makeDirectory reaches the disk.
  fileSystem.failNext(FileSystemCallKind::makeDirectory, ENOSPC, 2);

  EXPECT_EQ(fileSystem.makeDirectory(folder / "a", 0755).error(), ENOSPC);
  EXPECT_TRUE(fileSystem.linkStatus(folder.path()));  // another kind is not affected
  EXPECT_EQ(fileSystem.makeDirectory(folder / "a", 0755).error(), ENOSPC);
  EXPECT_FALSE(std::filesystem::exists(folder / "a"));
  EXPECT_TRUE(fileSystem.makeDirectory(folder / "a", 0755));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "a"));

  // Calls failed by a fault are listed too, in the order they were made. The last field is the
  // second path, which stays empty for calls that take only one.
  const std::vector<FileSystemCallRecord> expected{
      {FileSystemCallKind::makeDirectory, folder / "a", {}},
      {FileSystemCallKind::linkStatus, folder.path(), {}},
      {FileSystemCallKind::makeDirectory, folder / "a", {}},
      {FileSystemCallKind::makeDirectory, folder / "a", {}},
  };
  EXPECT_EQ(fileSystem.calls(), expected);
}

TEST(FaultInjectingFileSystemCallsTest, PredicateFaultsFailOnlyTheMatchingCallsUntilCleared) {
  TemporaryFolder folder;
  writeFile(folder / "source", "S");
  writeFile(folder / "other", "O");
  FaultInjectingFileSystemCalls fileSystem;
  // A predicate fault has no count and lasts until clearFaults(). The lambda refers to folder,
  // which is declared before the double and therefore outlives it.
  fileSystem.failWhen(FileSystemCallKind::renameExclusive, EXDEV,
                      [&](const FileSystemCallRecord& call) { return call.path == folder / "source"; });

  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(fileSystem.renameExclusive(folder / "source", folder / "moved").error(), EXDEV);
  }
  EXPECT_TRUE(fileSystem.renameExclusive(folder / "other", folder / "other-moved"));
  EXPECT_EQ(fileSystem.calls().back(),
            (FileSystemCallRecord{FileSystemCallKind::renameExclusive, folder / "other", folder / "other-moved"}));

  fileSystem.clearFaults();
  EXPECT_TRUE(fileSystem.renameExclusive(folder / "source", folder / "moved"));
  EXPECT_EQ(readFile(folder / "moved"), "S");
}

// 8 threads with 200 calls each make 1,600 calls, of which exactly 500 must fail. If looking at
// the count and lowering it were separate steps, two threads could take the same fault and more
// than 500 calls would fail.
TEST(FaultInjectingFileSystemCallsTest, ACountedFaultIsTakenExactlyAsOftenAsAskedAcrossThreads) {
  TemporaryFolder folder;
  FaultInjectingFileSystemCalls fileSystem;
  constexpr int threads = 8;
  constexpr int callsPerThread = 200;
  constexpr int faults = 500;
  fileSystem.failNext(FileSystemCallKind::linkStatus, EIO, faults);

  std::atomic<int> failures = 0;
  std::latch start(threads);
  std::vector<std::jthread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      // Holds each thread until all eight have arrived, so that their calls really overlap.
      start.arrive_and_wait();
      for (int i = 0; i < callsPerThread; ++i) {
        if (!fileSystem.linkStatus(folder.path())) ++failures;
      }
    });
  }
  // Destroying a jthread joins it. Without this the totals below would be read while calls are
  // still running.
  workers.clear();

  EXPECT_EQ(failures.load(), faults);
  EXPECT_EQ(fileSystem.calls().size(), static_cast<std::size_t>(threads * callsPerThread));
}

}  // namespace
}  // namespace quorvel
