/*
 * Checks that a finished item moves from its hidden name to the final one without replacing
 * anything already there. attempt() uses one given method, while place() starts with the exclusive
 * rename and, where that is not supported, reserves the name with an empty item and renames over
 * it. A record of the reservation lies in the same folder meanwhile, so that
 * HiddenLeftovers::sweep can clear up after a process that died in between. Injected faults bring
 * about the unsupported calls and the failures.
 */
#include "QuorvelCore/Files/ExclusivePlacement.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/Files/HiddenLeftovers.h"
#include "QuorvelCore/Files/PlacementReservation.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using ExclusivePlacement::Method;
using ExclusivePlacement::Outcome;
using testing::namesIn;
using testing::readFile;
using testing::writeFile;

// Gives each run a folder of its own with the source already written, so the one test body can be
// repeated for every method under the same conditions.
class ExclusivePlacementTest : public ::testing::TestWithParam<Method> {
 protected:
  ExclusivePlacementTest() { writeFile(from, "new"); }

  // Must stay declared before from and to: members are initialized in the order of declaration,
  // and both paths are built from the folder.
  testing::TemporaryFolder folder;
  const fs::path from = folder / "hidden";
  const fs::path to = folder / "Final.png";
  FaultInjectingFileSystemCalls calls;
};

TEST_P(ExclusivePlacementTest, PlacesUnderAFreeNameAndNeverReplacesATakenOne) {
  writeFile(to, "theirs");
  EXPECT_EQ(ExclusivePlacement::attempt(GetParam(), from, to, calls), Outcome::nameTaken);
  EXPECT_EQ(readFile(to), "theirs");
  // A refusal leaves the source where it was, so the same file can be placed again below once the
  // name is free.
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Final.png", "hidden"}));

  fs::remove(to);
  EXPECT_EQ(ExclusivePlacement::attempt(GetParam(), from, to, calls), Outcome::placed);
  EXPECT_EQ(readFile(to), "new");
  // The hidden name has to be gone whatever the method. A hard link, for one, only adds a second
  // name, so the first must be removed as well.
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"Final.png"});
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, ExclusivePlacementTest,
                         ::testing::Values(Method::exclusiveRename, Method::link, Method::exclusiveCreate));

TEST(ExclusivePlacement, FallsBackToAReservationAndReservesAFolderForAFolder) {
  testing::TemporaryFolder folder;
  FaultInjectingFileSystemCalls calls;
  fs::create_directory(folder / "working");
  writeFile(folder / "working" / "picture", "p");
  fs::create_directory(folder / "Taken");
  writeFile(folder / "Taken" / "theirs", "t");
  // ENOSYS stands for a system without the exclusive rename and sends place() on to the
  // reservation. A folder can be renamed only over an empty folder, never over a file, so the
  // reserved item has to be of the source's kind.
  calls.failWhen(FileSystemCallKind::renameExclusive, ENOSYS);

  EXPECT_EQ(ExclusivePlacement::place(folder / "working", folder / "Taken", calls), Outcome::nameTaken);
  EXPECT_EQ(ExclusivePlacement::place(folder / "working", folder / "Series", calls), Outcome::placed);
  EXPECT_EQ(readFile(folder / "Series" / "picture"), "p");
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Series", "Taken"}));
}

TEST(ExclusivePlacement, AFailedRenameOverTheReservationLeavesNothingButTheSource) {
  testing::TemporaryFolder folder;
  FaultInjectingFileSystemCalls calls;
  writeFile(folder / "hidden", "new");
  // On Linux a file system that does not know the exclusive flag answers EINVAL, so this error
  // must lead to the reservation just as ENOSYS does.
  calls.failWhen(FileSystemCallKind::renameExclusive, EINVAL);
  // Only the one rename fails. The removals after it work, so neither the reserved file nor its
  // record may remain.
  calls.failNext(FileSystemCallKind::rename, EIO);

  EXPECT_EQ(ExclusivePlacement::place(folder / "hidden", folder / "Final.png", calls).error(), EIO);
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"hidden"});
}

// What a process that dies between reserving a name and renaming over it leaves: the record and the
// empty reserved file. Failing every removal stands in for the death.
TEST(ExclusivePlacement, TheLaunchSweepClearsWhatADeadReservationLeftButNoFileOfThePersons) {
  testing::TemporaryFolder folder;
  FaultInjectingFileSystemCalls calls;
  writeFile(folder / "hidden", "new");
  calls.failWhen(FileSystemCallKind::renameExclusive, ENOSYS);
  calls.failWhen(FileSystemCallKind::rename, EIO);
  calls.failWhen(FileSystemCallKind::unlink, EIO);
  ASSERT_FALSE(ExclusivePlacement::place(folder / "hidden", folder / "Final.png", calls));
  // The three are the source, the reserved empty file and the record of the reservation.
  ASSERT_EQ(namesIn(folder.path()).size(), 3U);
  EXPECT_EQ(readFile(folder / "Final.png"), "");

  // The person's own empty file under a name a dead reservation recorded is not the one reserved.
  ASSERT_FALSE(ExclusivePlacement::place(folder / "hidden", folder / "Notes.txt", calls));
  // A rename keeps the inode, so the reserved file lives on as "Notes before.txt". The new
  // "Notes.txt" has the recorded name but another inode, and neither file matches the record in
  // both respects.
  fs::rename(folder / "Notes.txt", folder / "Notes before.txt");
  writeFile(folder / "Notes.txt", "");

  const auto later = std::chrono::system_clock::now() + std::chrono::hours(1);
  // Removed are "Final.png" and the two records. The time lies an hour ahead so that files made
  // just now count as old, and the empty list of prefixes shows that reservations are found
  // without one.
  EXPECT_EQ(HiddenLeftovers::sweep(folder.path(), {}, later), 3);
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Notes before.txt", "Notes.txt", "hidden"}));
}

// A record is a line with the name and, once the item exists, a line with its device and inode
// numbers. Both numbers identify the item, so a later file under the same name is told apart from
// it.
TEST(PlacementReservation, ARecordTellsItsNameAndOnceReservedItsItem) {
  struct stat item {};
  item.st_dev = 2049;
  item.st_ino = 1234567;
  const auto full =
      PlacementReservation::parse(PlacementReservation::nameLine("A b.png") + PlacementReservation::itemLine(item));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->name, "A b.png");
  EXPECT_TRUE(full->reserved(item));
  item.st_ino += 1;
  EXPECT_FALSE(full->reserved(item));

  // The item line breaks off within the inode number. The name line is complete and still counts,
  // but the record then matches no reserved item here.
  const auto cut = PlacementReservation::parse("A b.png\n2049 12");
  ASSERT_TRUE(cut);
  EXPECT_FALSE(cut->reserved(item));
  // A record's name leads to a removal, so it must be a single plain component ended by a line
  // feed: a slash or ".." could point outside the folder. The length of 4 keeps the NUL and what
  // follows it, as a plain C string would end after "a".
  for (const std::string& text :
       std::vector<std::string>{"", "no line feed", "\n", "..\n", "a/b\n", std::string("a\0b\n", 4)}) {
    EXPECT_FALSE(PlacementReservation::parse(text)) << text;
  }
}

}  // namespace
}  // namespace quorvel
