/*
 * Checks how a finished export gets its final name without overwriting anything it should not. An
 * export is first written under a hidden name in the destination folder, then placed by an
 * exclusive rename, by a hard link if that is not supported, and by an exclusively created
 * placeholder if links fail too. The tests use real temporary folders, while the file system
 * double makes chosen calls fail with a chosen errno and records each attempt. After a placement,
 * failed or not, the hidden file must be gone. The last test kills a process halfway to show that
 * the next launch clears up after it.
 */
#include "Export/Placer/ExportFilePlacer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Library/ExportLeftovers.h"
#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/TestFolders.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::namesIn;
using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;
using CallKind = FileSystemCallKind;

// Gives the expected names a type to compare with. The parentheses of the call also keep the
// preprocessor from splitting the list at its commas inside EXPECT_EQ.
std::vector<std::string> placedNames(std::initializer_list<std::string> list) { return list; }

class ExportFilePlacerTest : public ::testing::Test {
 protected:
  ExportFilePlacer placer{ProductIdentity::current(),
                          {ExportFilePlacer::allPlacements.begin(), ExportFilePlacer::allPlacements.end()},
                          calls};

  // A staged file in the test folder holding `contents`.
  ExportStagedFile staged(const std::string& contents = "gif") {
    ExportStagedFile file = placer.stage(folder.path(), "gif");
    // Placing moves a real file, so the staged path needs contents on disk first; they also show
    // later which file ended up where.
    writeFile(file.url, contents);
    return file;
  }

  // Calls that were made to fail are in the record too, so a count here is a count of attempts.
  std::vector<FileSystemCallRecord> callsOf(CallKind kind) const {
    std::vector<FileSystemCallRecord> found;
    for (const auto& call : calls.calls()) {
      if (call.kind == kind) found.push_back(call);
    }
    return found;
  }

  TemporaryFolder folder;
  FaultInjectingFileSystemCalls calls;
};

TEST_F(ExportFilePlacerTest, StagesAHiddenFileInTheDestination) {
  const ExportStagedFile file = placer.stage(folder.path(), "gif");
  EXPECT_EQ(file.url.parent_path(), folder.path());
  EXPECT_TRUE(placer.isHiddenExport(file.url));
  // The sweep after a crash goes by ExportLeftovers' own test of the name, so both classes must
  // agree on what a hidden export looks like.
  EXPECT_TRUE(ExportLeftovers::isHiddenExportName(file.url.filename().native()));
  EXPECT_FALSE(placer.isHiddenExport(folder / "Clip.gif"));
  // Staging twice with the same arguments gives two paths, so exports running side by side do not
  // write into one file.
  EXPECT_NE(placer.stage(folder.path(), "gif"), file);
}

TEST_F(ExportFilePlacerTest, TakesTheFirstFreeNumberedName) {
  writeFile(folder / "Clip.gif", "one");
  writeFile(folder / "Clip (2).gif", "two");
  const auto placed = placer.place(staged("three"), folder.path(), "Clip", "gif", std::nullopt, std::nullopt);
  ASSERT_TRUE(placed);
  EXPECT_EQ(*placed, folder / "Clip (3).gif");
  // The numbered names come first because a space sorts before a dot.
  EXPECT_EQ(namesIn(folder.path()), placedNames({"Clip (2).gif", "Clip (3).gif", "Clip.gif"}));
  EXPECT_EQ(readFile(folder / "Clip.gif"), "one");
  EXPECT_EQ(readFile(*placed), "three");
}

TEST_F(ExportFilePlacerTest, FallsBackToALinkWithoutRetryingTheExclusiveRename) {
  writeFile(folder / "Clip.gif", "one");
  // EINVAL here means that this way of placing is not supported, not that the name is taken. The
  // rename is tried once and then given up for good; the link finds Clip.gif taken and succeeds
  // with Clip (2).gif, which makes one rename and two links.
  calls.failWhen(CallKind::renameExclusive, EINVAL);
  const auto placed = placer.place(staged(), folder.path(), "Clip", "gif", std::nullopt, std::nullopt);
  ASSERT_TRUE(placed);
  EXPECT_EQ(*placed, folder / "Clip (2).gif");
  EXPECT_EQ(callsOf(CallKind::renameExclusive).size(), 1u);
  EXPECT_EQ(callsOf(CallKind::link).size(), 2u);
  EXPECT_EQ(namesIn(folder.path()), placedNames({"Clip (2).gif", "Clip.gif"}));
}

TEST_F(ExportFilePlacerTest, FallsBackToAnExclusiveCreate) {
  calls.failWhen(CallKind::renameExclusive, ENOTSUP);
  calls.failWhen(CallKind::link, EPERM);
  const auto placed = placer.place(staged("data"), folder.path(), "Clip", "gif", std::nullopt, std::nullopt);
  ASSERT_TRUE(placed);
  EXPECT_EQ(readFile(*placed), "data");
  EXPECT_EQ(callsOf(CallKind::createExclusive).size(), 1u);
  // A single name is left: the placeholder was replaced by the staged file and not left beside it.
  EXPECT_EQ(namesIn(folder.path()), placedNames({"Clip.gif"}));
}

TEST_F(ExportFilePlacerTest, FailuresRemoveTheStagedFileAndMapTheErrno) {
  struct Case {
    std::vector<std::pair<CallKind, int>> faults;
    ExportError error;
  };
  // An errno that says the method is unsupported leads on to the next method, as EINVAL and EMLINK
  // do here; others, such as ENOSPC or EIO, end the placement. The last row gets as far as
  // renaming over the placeholder, so two files have to be cleared away when that fails.
  const std::vector<Case> cases = {
      {{{CallKind::renameExclusive, ENOSPC}}, ExportError::of(ExportError::Kind::diskFull)},
      {{{CallKind::renameExclusive, EACCES}}, ExportError::of(ExportError::Kind::folderNotWritable)},
      {{{CallKind::renameExclusive, EINVAL}, {CallKind::link, EIO}}, ExportError::failed(EIO)},
      {{{CallKind::renameExclusive, EINVAL}, {CallKind::link, EMLINK}, {CallKind::rename, EXDEV}},
       ExportError::failed(EXDEV)},
  };
  for (const Case& c : cases) {
    // Faults stay set until cleared, so one row's would otherwise carry over into the next.
    calls.clearFaults();
    for (const auto& [kind, error] : c.faults) calls.failWhen(kind, error);
    const auto placed = placer.place(staged(), folder.path(), "Clip", "gif", std::nullopt, std::nullopt);
    ASSERT_FALSE(placed);
    EXPECT_EQ(placed.error(), c.error);
    EXPECT_TRUE(namesIn(folder.path()).empty()) << "neither the staged file nor a placeholder stays";
  }
}

TEST_F(ExportFilePlacerTest, WithoutAnyPlacementFailsAsUnsupported) {
  const ExportFilePlacer none(ProductIdentity::current(), {}, calls);
  const auto placed = none.place(staged(), folder.path(), "Clip", "gif", std::nullopt, std::nullopt);
  ASSERT_FALSE(placed);
  EXPECT_EQ(placed.error(), ExportError::failed(ENOTSUP));
  // The staged file is removed even though no method was tried.
  EXPECT_TRUE(namesIn(folder.path()).empty());
}

TEST_F(ExportFilePlacerTest, ReplacesOnlyAnAgreedPlainFileInTheTargetFolder) {
  writeFile(folder / "Old.mp4", "old");
  const auto placed =
      placer.place(staged("new"), folder.path() / "", "Old", "mp4", folder / "Old.mp4", folder / "Recording.mov");
  ASSERT_TRUE(placed);
  EXPECT_EQ(*placed, folder / "Old.mp4");
  EXPECT_EQ(readFile(folder / "Old.mp4"), "new");
  EXPECT_EQ(namesIn(folder.path()), placedNames({"Old.mp4"}));
}

TEST_F(ExportFilePlacerTest, NeverReplacesTheRecordingALinkAFolderOrAnotherFoldersFile) {
  fs::create_directory(folder / "other");
  writeFile(folder / "other" / "Clip.mp4", "theirs");
  writeFile(folder / "Recording.mov", "recording");
  // A hard link is the recording itself under a second name, so comparing paths would not show
  // that Clip.mp4 must be kept.
  fs::create_hard_link(folder / "Recording.mov", folder / "Clip.mp4");
  writeFile(folder / "target.txt", "target");
  fs::create_symlink(folder / "target.txt", folder / "Link.mp4");
  fs::create_directory(folder / "Folder.mp4");

  struct Case {
    fs::path replacing;
    fs::path expected;
  };
  // In each row the agreed file is refused and its name is taken in the target folder, so the
  // export gets number 2. The row for the other folder meets the Clip.mp4 made above, and the last
  // row names that file with a trailing slash.
  const std::vector<Case> cases = {
      {folder / "Clip.mp4", folder / "Clip (2).mp4"},      {folder / "Link.mp4", folder / "Link (2).mp4"},
      {folder / "Folder.mp4", folder / "Folder (2).mp4"},  {folder / "other" / "Clip.mp4", folder / "Clip (2).mp4"},
      {folder / "Clip.mp4" / "", folder / "Clip (2).mp4"},
  };
  for (const Case& c : cases) {
    // Cuts the expected stem at its first space: "Clip (2)" gives back the base "Clip".
    const std::string base = c.expected.stem().string().substr(0, c.expected.stem().string().find(' '));
    const auto placed = placer.place(staged(), folder.path(), base, "mp4", c.replacing, folder / "Recording.mov");
    ASSERT_TRUE(placed) << c.replacing;
    EXPECT_EQ(*placed, c.expected) << c.replacing;
    // Frees the numbered name again; three rows expect Clip (2).mp4.
    fs::remove(*placed);
  }
  EXPECT_EQ(readFile(folder / "Recording.mov"), "recording");
  EXPECT_EQ(readFile(folder / "other" / "Clip.mp4"), "theirs");
  EXPECT_TRUE(fs::is_symlink(folder / "Link.mp4"));
  EXPECT_EQ(readFile(folder / "target.txt"), "target");
  EXPECT_TRUE(fs::is_directory(folder / "Folder.mp4"));
}

TEST_F(ExportFilePlacerTest, GivesUpAfterTheLastCounter) {
  // EEXIST means the name is taken, so it leads to the next number and not to another method.
  // Counting starts at 1 for the plain name, which makes 9,999 attempts with "Clip (9999).gif" as
  // the last.
  calls.failWhen(CallKind::renameExclusive, EEXIST);
  const auto placed = placer.place(staged(), folder.path(), "Clip", "gif", std::nullopt, std::nullopt);
  ASSERT_FALSE(placed);
  EXPECT_EQ(placed.error(), ExportError::of(ExportError::Kind::noFreeName));
  const auto tried = callsOf(CallKind::renameExclusive);
  ASSERT_EQ(tried.size(), 9'999u);
  EXPECT_EQ(tried.back().target, folder / "Clip (9999).gif");
  EXPECT_TRUE(namesIn(folder.path()).empty());
}

TEST_F(ExportFilePlacerTest, ThreadsPlacingOneNameGetAFileEach) {
  constexpr int threadCount = 8;
  std::vector<ExportStagedFile> files;
  // Staging is done before the threads start, so they compete for the final name alone.
  for (int i = 0; i < threadCount; ++i) files.push_back(staged(std::to_string(i)));
  std::vector<std::thread> threads;
  for (const ExportStagedFile& file : files) {
    threads.emplace_back(
        [this, file] { EXPECT_TRUE(placer.place(file, folder.path(), "Clip", "gif", std::nullopt, std::nullopt)); });
  }
  for (std::thread& thread : threads) thread.join();
  const std::vector<std::string> placed = namesIn(folder.path());
  ASSERT_EQ(placed.size(), 8u);
  std::vector<std::string> contents;
  for (const std::string& name : placed) contents.push_back(readFile(folder / name));
  // Which thread gets which number changes from run to run. Sorted contents show that each file
  // arrived once and none was overwritten.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, placedNames({"0", "1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(placed.front(), "Clip (2).gif");
  EXPECT_EQ(placed.back(), "Clip.gif");
}

TEST_F(ExportFilePlacerTest, LeftoversAreOnlyAHiddenFilesSideFiles) {
  const fs::path hidden = placer.hiddenFile(folder.path(), "mp4");
  // The side file's name is the hidden name with more added to it. "Clip" and "Clip notes.txt" are
  // related in the same way, so clearing by prefix must first make sure that the name is a hidden
  // export's.
  writeFile(hidden, "movie");
  writeFile(hidden.native() + ".sb-1", "side");
  writeFile(folder / "Clip", "person");
  writeFile(folder / "Clip notes.txt", "person");
  ExportFilePlacer::removeLeftovers(folder / "Clip", calls);
  placer.discardFile(folder / "Clip");
  EXPECT_EQ(namesIn(folder.path()).size(), 4u) << "a plain name removes nothing";

  const auto placed = placer.placeFile(hidden, std::nullopt, "Clip", "mp4", std::nullopt, std::nullopt, true);
  ASSERT_TRUE(placed);
  // Placing the hidden file took its side file away as well, while both of the person's files
  // stay.
  EXPECT_EQ(namesIn(folder.path()), placedNames({"Clip", "Clip notes.txt", "Clip.mp4"}));
}

TEST_F(ExportFilePlacerTest, DiscardingRemovesTheStagedFile) {
  const ExportStagedFile file = staged();
  placer.discard(file);
  EXPECT_TRUE(namesIn(folder.path()).empty());
}

TEST_F(ExportFilePlacerTest, PrepareMakesFoldersAndMapsRefusals) {
  EXPECT_TRUE(placer.prepare(folder / "a" / "b"));
  EXPECT_TRUE(fs::is_directory(folder / "a" / "b"));
  // A folder that already exists counts as success.
  EXPECT_TRUE(placer.prepare(folder / "a" / "b"));
  calls.failWhen(CallKind::makeDirectory, EROFS);
  EXPECT_EQ(placer.prepare(folder / "c").error(), ExportError::of(ExportError::Kind::folderNotWritable));
  writeFile(folder / "file", "");
  // Without this the injected EROFS would still answer, and the real error from a file standing
  // where a folder is needed would not be seen.
  calls.clearFaults();
  EXPECT_EQ(placer.prepare(folder / "file" / "d").error(), ExportError::of(ExportError::Kind::folderUnavailable));
}

TEST(ExportFilePlacerCrashTest, AKilledExportsStagedFileIsSweptAtTheNextLaunch) {
  TemporaryFolder folder;
  // Outside the test's folder: later tests in this process still write the journal.
  const fs::path journal = fs::path(quorvel::testing::testBinaryFolder()) / "export-crash-journal.json";
  // A journal left by an earlier run would bring its own entries into the sweep.
  fs::remove(journal);
  writeFile(folder / "Clip.gif", "person");
  // The child plays the export that is cut off. SIGKILL cannot be caught and runs no destructors,
  // so the staged file and its journal entry stay as they were at that moment.
  const pid_t child = ::fork();
  if (child == 0) {
    ExportLeftovers::configure(journal, std::chrono::system_clock::now());
    const ExportFilePlacer placer(ProductIdentity::current());
    const ExportStagedFile staged = placer.stage(folder.path(), "gif");
    writeFile(staged.url, "half a GIF");
    ::kill(::getpid(), SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(namesIn(folder.path()).size(), 2u) << "the person's file and the staged file";

  // The parent plays the next launch. Its start time is set one second ahead, so it is clearly
  // later than the child's, and the sweep must find exactly the one file recorded there.
  ExportLeftovers::configure(journal, std::chrono::system_clock::now() + std::chrono::seconds(1));
  EXPECT_EQ(ExportLeftovers::sweep(), 1);
  EXPECT_EQ(namesIn(folder.path()), placedNames({"Clip.gif"}));
}

}  // namespace
}  // namespace quorvel
