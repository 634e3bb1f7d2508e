/*
 * Checks that LibraryMover carries a library's files to a new folder, by rename on one volume and
 * by verified copy across volumes, without replacing files already there. The fixture fills a
 * source folder and builds movers whose recording questions are answered from its fields. File
 * work goes through ScriptedMoveFiles, which forwards to LocalMoveFiles but can override the
 * volume and free-space answers or spoil a copy; below that, calls injects system errors. Tests
 * set these controls before move, then compare its result with what lies in both folders. The last
 * fixture uses two real file systems.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "LibraryIndex/Store/LibraryMover.h"
#include "LibraryIndex/Store/LocalMoveFiles.h"
#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// LibraryMoveError and not in the unnamed one below.
inline void PrintTo(const LibraryMoveError& error, std::ostream* stream) { *stream << error.reason(); }

namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;

constexpr const char* stem = ".quorvel-";
// Start of the names of temporary copies, which end in .part. It begins with stem, the value
// handed to the mover, and has to stay in step with the names the mover derives from it.
constexpr const char* prefix = ".quorvel-move-";

// The local file operations, with the volume question, the free space and the copy under the test's
// control, and a record of what was asked.
class ScriptedMoveFiles final : public LibraryMoveFiles {
 public:
  explicit ScriptedMoveFiles(const FileSystemCalls& calls) : local_(calls) {}

  // While empty, the real volumes decide. false forces the copying path even though both folders
  // lie in one temporary folder.
  std::optional<bool> sameVolumeAnswer;
  // The two layers differ: an empty outer optional asks the real file system, while a set outer
  // one with an empty inner one reports the free space as unknown.
  std::optional<std::optional<std::int64_t>> freeBytes;
  // Runs on each finished copy, before it is verified.
  std::function<void(const fs::path&)> afterCopy;
  std::vector<fs::path> copies;
  int freeSpaceQuestions = 0;

  Expected<std::vector<std::string>, PosixError> files(const fs::path& root) override { return local_.files(root); }
  bool exists(const fs::path& path) override { return local_.exists(path); }
  Expected<std::int64_t, PosixError> size(const fs::path& file) override { return local_.size(file); }
  Expected<std::string, PosixError> digest(const fs::path& file) override { return local_.digest(file); }
  Expected<void, PosixError> createFolder(const fs::path& folder) override { return local_.createFolder(folder); }
  bool sameVolume(const fs::path& first, const fs::path& second) override {
    // value_or evaluates its argument first, so the real question is asked even when the scripted
    // answer is used. The same holds for the free space below.
    return sameVolumeAnswer.value_or(local_.sameVolume(first, second));
  }
  std::optional<std::int64_t> availableBytes(const fs::path& path) override {
    ++freeSpaceQuestions;
    return freeBytes.value_or(local_.availableBytes(path));
  }
  Expected<void, PosixError> copy(const fs::path& file, const fs::path& target) override {
    // Recorded before the copy is made, so failed attempts count as well, and afterCopy already
    // sees the current copy included in copies.size().
    copies.push_back(target);
    auto copied = local_.copy(file, target);
    if (copied && afterCopy) afterCopy(target);
    return copied;
  }
  Expected<void, PosixError> flush(const fs::path& file) override { return local_.flush(file); }
  Expected<void, PosixError> settle(const fs::path& folder) override { return local_.settle(folder); }
  Expected<void, PosixError> rename(const fs::path& path, const fs::path& target) override {
    return local_.rename(path, target);
  }
  Expected<void, PosixError> remove(const fs::path& path) override { return local_.remove(path); }
  void removeEmptyFolders(const fs::path& root) override { local_.removeEmptyFolders(root); }

 private:
  LocalMoveFiles local_;
};

std::set<std::string> filesUnder(const fs::path& root) {
  std::set<std::string> found;
  // A missing root counts as empty, which lets tests ask about a destination that was never
  // created; the iterator would throw on it.
  if (!fs::exists(root)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Folders and dangling links are left out, but temporary .part files are included, so exact
    // comparisons also reveal leftovers.
    if (entry.is_regular_file()) found.insert(entry.path().lexically_relative(root).string());
  }
  return found;
}

class LibraryMoverTest : public ::testing::Test {
 protected:
  LibraryMoverTest() { fs::create_directories(source); }

  LibraryMover mover() {
    // The lambdas read the fixture's fields when asked, so a test may change them between moves.
    // The counter advances only while recordingFrom is not negative and is not reset between
    // movers. With recordingFrom at 4, questions 0 to 3 answer no and question 4 answers yes.
    return LibraryMover(
        stem, [this] { return recordingFrom >= 0 && recordingQuestions++ >= recordingFrom; },
        [this](const fs::path& folder) { return unfinishedIn == folder; }, files);
  }

  void put(const std::string& relative, const std::string& contents) {
    // Also brings back the source folder itself when an earlier move in the same test has removed
    // it.
    fs::create_directories((source / relative).parent_path());
    writeFile(source / relative, contents);
  }

  TemporaryFolder folder;
  const fs::path source = folder / "Library";
  const fs::path destination = folder / "New" / "Library";
  FaultInjectingFileSystemCalls calls;
  // Built from calls, so it must be declared after it. Shared with the movers, which lets a test
  // read copies and freeSpaceQuestions after a move.
  std::shared_ptr<ScriptedMoveFiles> files = std::make_shared<ScriptedMoveFiles>(calls);
  // The question (0 at the start, then one before each file) from which a recording runs; never when
  // negative.
  int recordingFrom = -1;
  int recordingQuestions = 0;
  // Compared with the folder the mover asks about; while empty it equals no path, so no folder
  // counts as unfinished.
  std::optional<fs::path> unfinishedIn;
};

TEST_F(LibraryMoverTest, EveryFileMovesOnOneVolumeByRenameAndEmptiedFoldersGo) {
  put("Shot.png", "one");
  put(".quorvel-index/A.json", "{}");
  put("2025/03/Clip.mov", "three");
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;

  const auto report = mover().move(source, destination,
                                   [&](std::int64_t done, std::int64_t total) { progress.emplace_back(done, total); });
  ASSERT_TRUE(report) << report.error().reason();
  // The bytes are 3 for "one", 2 for "{}" and 5 for "three".
  EXPECT_EQ(*report, (LibraryMoveReport{.movedFiles = 3, .movedBytes = 10}));
  EXPECT_EQ(filesUnder(destination), (std::set<std::string>{"Shot.png", ".quorvel-index/A.json", "2025/03/Clip.mov"}));
  EXPECT_FALSE(fs::exists(source));
  // Progress counts files, not bytes, and comes after each file, so there is no call with 0 done.
  EXPECT_EQ(progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 3}, {2, 3}, {3, 3}}));
  // Renaming on one volume needs no extra room, so neither a copy nor a free-space question may
  // occur.
  EXPECT_TRUE(files->copies.empty());
  EXPECT_EQ(files->freeSpaceQuestions, 0);
}

TEST_F(LibraryMoverTest, RefusesBeforeChangingAnything) {
  put("Shot.png", "one");
  fs::create_directories(source / "Sub");
  fs::create_directories(folder / "Library2");
  struct Case {
    const char* name;
    fs::path from;
    fs::path to;
    LibraryMoveError error;
  };
  const std::vector<Case> cases = {
      {"onto itself", source, source / ".", LibraryMoveError::foldersOverlap()},
      {"into a sub-folder", source, source / "Inner", LibraryMoveError::foldersOverlap()},
      {"from a sub-folder into its parent", source / "Sub", source, LibraryMoveError::foldersOverlap()},
      {"a missing source, even overlapping", folder / "Missing", folder / "Missing" / "In",
       LibraryMoveError::sourceMissing()},
  };
  for (const Case& situation : cases) {
    SCOPED_TRACE(situation.name);
    EXPECT_EQ(mover().move(situation.from, situation.to).error(), situation.error);
  }
  EXPECT_EQ(filesUnder(source), std::set<std::string>{"Shot.png"});
  EXPECT_FALSE(fs::exists(source / "Inner"));

  recordingFrom = 0;
  // The very first question already answers yes, so the error carries 0 moved files.
  EXPECT_EQ(mover().move(source, destination).error(), LibraryMoveError::recordingInProgress(0));
  recordingFrom = -1;
  unfinishedIn = source;
  EXPECT_EQ(mover().move(source, destination).error(), LibraryMoveError::recordingUnfinished());
  EXPECT_FALSE(fs::exists(destination));

  unfinishedIn.reset();
  // Library2 shares its first letters with Library but is a sibling. An overlap check on plain
  // text prefixes would wrongly refuse this move.
  EXPECT_TRUE(mover().move(source, folder / "Library2"));
}

TEST_F(LibraryMoverTest, ARecordingStartingPartWayStopsBeforeTheNextFile) {
  for (const char* name : {"a/1.png", "a/2.png", "b/3.png", "b/4.png", "c/5.png"}) put(name, name);
  // Question 0 comes at the start and questions 1 to 3 before the first three files, so the yes
  // comes before b/4.png and three files have moved. This also expects files to be taken in path
  // order.
  recordingFrom = 4;

  EXPECT_EQ(mover().move(source, destination).error(), LibraryMoveError::recordingInProgress(3));
  EXPECT_EQ(filesUnder(destination), (std::set<std::string>{"a/1.png", "a/2.png", "b/3.png"}));
  EXPECT_EQ(filesUnder(source), (std::set<std::string>{"b/4.png", "c/5.png"}));
  // Folder a is empty by now but still there: emptied folders are not cleared away when a move
  // stops part way.
  EXPECT_TRUE(fs::exists(source / "a"));
}

TEST_F(LibraryMoverTest, AnEmptySourceGivesAnEmptyReportAndGoes) {
  int calls = 0;
  const auto report = mover().move(source, destination, [&](std::int64_t, std::int64_t) { ++calls; });
  ASSERT_TRUE(report);
  EXPECT_EQ(*report, LibraryMoveReport{});
  // With no files there is no progress call at all, so a caller never sees a total of 0.
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(fs::exists(source));
}

TEST_F(LibraryMoverTest, ArrivingFilesNeverReplaceAnythingAcrossVolumes) {
  files->sameVolumeAnswer = false;
  put("Same.png", "identical");
  put("Taken.png", "arriving");
  put("notes", "arriving notes");
  // A temporary lying in the source is not part of the library: it is neither moved nor counted
  // nor deleted, and so it is what remains there at the end.
  put(std::string(prefix) + "ABC.part", "left in the source");
  fs::create_directories(destination / "Old");
  writeFile(destination / "Same.png", "identical");
  writeFile(destination / "Taken.png", "different");
  writeFile(destination / "Taken (2).png", "also different");
  writeFile(destination / "notes", "other notes");
  // Old receives no arriving file, so the search for leftovers has to cover the whole destination
  // and not just the folders being written to.
  writeFile(destination / "Old" / (std::string(prefix) + "0F8FAD5B.part"), "left by an earlier move");

  const auto report = mover().move(source, destination);
  ASSERT_TRUE(report) << report.error().reason();
  // Same.png counts as moved although it needed no copy, so the bytes are 9 + 8 + 14 = 31. The two
  // renamed files are Taken.png and notes.
  EXPECT_EQ(*report, (LibraryMoveReport{.movedFiles = 3, .movedBytes = 31, .foundAlreadyCopied = 1, .renamed = 2}));
  EXPECT_EQ(readFile(destination / "Same.png"), "identical");
  EXPECT_EQ(readFile(destination / "Taken.png"), "different");
  // "Taken (2).png" is occupied as well, so the number goes on to 3. It stands before the
  // extension, or at the end for a name without one, as with notes.
  EXPECT_EQ(readFile(destination / "Taken (3).png"), "arriving");
  EXPECT_EQ(readFile(destination / "notes (2)"), "arriving notes");
  EXPECT_FALSE(fs::exists(destination / "Old" / (std::string(prefix) + "0F8FAD5B.part")));
  EXPECT_EQ(filesUnder(source), std::set<std::string>{std::string(prefix) + "ABC.part"});
  // Just the two renamed files were copied; for Same.png the identical file in the destination was
  // enough.
  EXPECT_EQ(files->copies.size(), 2U);
  for (const fs::path& copy : files->copies) {
    EXPECT_TRUE(copy.filename().string().starts_with(prefix));
    EXPECT_EQ(copy.extension(), ".part");
  }
}

TEST_F(LibraryMoverTest, AcrossVolumesEverythingMustFitBeforeAnyFileMoves) {
  files->sameVolumeAnswer = false;
  put("One.png", "12345");
  put("Two.png", "123");

  files->freeBytes = std::optional<std::int64_t>(7);
  // The files need 5 + 3 = 8 bytes together. Each would fit into 7 alone, so the check has to use
  // the sum before the first copy.
  EXPECT_EQ(mover().move(source, destination).error(), LibraryMoveError::notEnoughSpace(8, 7));
  EXPECT_EQ(filesUnder(source).size(), 2U);
  EXPECT_TRUE(filesUnder(destination).empty());
  EXPECT_TRUE(files->copies.empty());

  // An exact fit is enough; no reserve is demanded.
  files->freeBytes = std::optional<std::int64_t>(8);
  EXPECT_TRUE(mover().move(source, destination));
  EXPECT_EQ(filesUnder(destination).size(), 2U);

  put("Three.png", "123");
  // Free space that cannot be determined does not stop the move.
  files->freeBytes = std::optional<std::int64_t>();
  EXPECT_TRUE(mover().move(source, destination));
  EXPECT_EQ(filesUnder(destination).size(), 3U);
}

TEST_F(LibraryMoverTest, ACopyThatDoesNotMatchIsRemovedAndItsSourceKept) {
  files->sameVolumeAnswer = false;
  put("1.png", "first");
  put("2.png", "second");
  files->afterCopy = [this](const fs::path& copy) {
    // The replacement has the same length as "second", so comparing sizes would miss it and only a
    // check of the contents can tell. The size of copies includes the current one, so 2 means the
    // copy of 2.png.
    if (files->copies.size() == 2) writeFile(copy, "SECOND");
  };

  // The error carries 1 because 1.png had already moved; it stays in the destination and is not
  // rolled back.
  EXPECT_EQ(mover().move(source, destination).error(), LibraryMoveError::copyNotVerified(1));
  EXPECT_EQ(filesUnder(destination), std::set<std::string>{"1.png"});
  EXPECT_EQ(readFile(source / "2.png"), "second");
}

TEST_F(LibraryMoverTest, AFailedFileOperationReportsItsErrorAndTheFilesMovedBefore) {
  files->sameVolumeAnswer = false;
  // The second file's flush, then the second file's rename to its place.
  for (const FileSystemCallKind failing : {FileSystemCallKind::syncFile, FileSystemCallKind::renameExclusive}) {
    SCOPED_TRACE(static_cast<int>(failing));
    // The round before left both files here. Identical files would be taken as already copied, and
    // the injected fault would not be reached.
    fs::remove_all(destination);
    put("1.png", "first");
    put("2.png", "second");
    int made = 0;
    calls.clearFaults();
    // Counts the calls of the failing kind and fails just the second. The lambda refers to made,
    // so the faults are cleared before made goes out of scope.
    calls.failWhen(failing, EIO, [&made](const FileSystemCallRecord&) { return ++made == 2; });

    EXPECT_EQ(mover().move(source, destination).error(), LibraryMoveError::failed(EIO, 1));
    EXPECT_EQ(readFile(source / "2.png"), "second");
    EXPECT_EQ(filesUnder(destination), std::set<std::string>{"1.png"}) << "the failed copy's temporary stays";

    calls.clearFaults();
    const auto retried = mover().move(source, destination);
    ASSERT_TRUE(retried);
    // 1.png left the source in the failed attempt, so the retry has only 2.png to move.
    EXPECT_EQ(retried->movedFiles, 1);
    EXPECT_EQ(filesUnder(destination), (std::set<std::string>{"1.png", "2.png"}));
  }
}

TEST_F(LibraryMoverTest, ASourceFolderStillHoldingALinkStays) {
  put("Shot.png", "one");
  fs::create_directories(source / "Links");
  // Elsewhere is never created, so the link dangles. is_symlink below looks at the link itself,
  // where exists would follow it and answer false.
  fs::create_symlink(folder / "Elsewhere", source / "Links" / "Link");

  ASSERT_TRUE(mover().move(source, destination));
  EXPECT_TRUE(fs::is_symlink(source / "Links" / "Link"));
  EXPECT_EQ(filesUnder(destination), std::set<std::string>{"Shot.png"});
}

// Source under the build tree, destination in shared memory: two real file systems.
class LibraryMoverAcrossFileSystemsTest : public LibraryMoverTest {
 protected:
  void SetUp() override {
    std::string pattern = "/dev/shm/quorvel-mover-XXXXXX";
    // mkdtemp writes the generated name over the X characters, so it needs the string's own
    // writable buffer.
    if (::mkdtemp(pattern.data()) == nullptr) GTEST_SKIP() << "no shared memory folder";
    // Set before the second skip below, because TearDown also runs after a skip and can then
    // remove the folder.
    other = pattern;
    struct stat here {};
    struct stat there {};
    if (::stat(folder.path().c_str(), &here) != 0 || ::stat(other.c_str(), &there) != 0 ||
        here.st_dev == there.st_dev) {
      GTEST_SKIP() << "no second file system";
    }
  }
  void TearDown() override {
    std::error_code ignored;
    // other is still empty when no folder could be made. The error code keeps a failed clean-up
    // from throwing.
    if (!other.empty()) fs::remove_all(other, ignored);
  }

  fs::path other;
};

TEST_F(LibraryMoverAcrossFileSystemsTest, CopiesKeepTheirDatesPermissionsAndUserAttributes) {
  put("Shot.png", "pixels");
  put(".quorvel-index/A.json", "{}");
  const fs::path shot = source / "Shot.png";
  const std::string tag = "0F8FAD5B-D9CB-469F-A165-70867728950E";
  if (::setxattr(shot.c_str(), "user.quorvel.library-item", tag.data(), tag.size(), 0) != 0) {
    GTEST_SKIP() << "no user attributes here";
  }
  fs::permissions(shot, fs::perms::owner_read | fs::perms::owner_write);
  // Set after the content, because writing to the file would change its modification time again.
  // The nanoseconds reveal a copy that keeps whole seconds only.
  const timespec times[2] = {{1700000000, 123456789}, {1700000000, 123456789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, shot.c_str(), times, 0), 0);
  put("Already.png", "copied before");
  const fs::path target = other / "Library";
  fs::create_directories(target);
  // Different content under the same name forces "Shot (2).png", so the date, permissions and
  // attribute must survive on a renamed arrival too.
  writeFile(target / "Shot.png", "other");
  writeFile(target / "Already.png", "copied before");
  writeFile(target / (std::string(prefix) + "0F8FAD5B.part"), "left by an earlier move");

  const auto report = mover().move(source, target);
  ASSERT_TRUE(report) << report.error().reason();
  // The bytes are 6 for "pixels", 2 for "{}" and 13 for "copied before", which counts although the
  // target already held it.
  EXPECT_EQ(*report, (LibraryMoveReport{.movedFiles = 3, .movedBytes = 21, .foundAlreadyCopied = 1, .renamed = 1}));
  const fs::path moved = target / "Shot (2).png";
  EXPECT_EQ(readFile(moved), "pixels");
  std::string value(64, '\0');
  const ssize_t length = ::getxattr(moved.c_str(), "user.quorvel.library-item", value.data(), value.size());
  ASSERT_GE(length, 0) << "errno " << errno;
  // getxattr returns the length without adding a terminator, so the 64-byte buffer is cut to the
  // 36 characters of the tag before comparing.
  value.resize(static_cast<std::size_t>(length));
  EXPECT_EQ(value, tag);
  struct stat status {};
  ASSERT_EQ(::lstat(moved.c_str(), &status), 0);
  EXPECT_EQ(status.st_mtim.tv_sec, 1700000000);
  EXPECT_EQ(status.st_mtim.tv_nsec, 123456789);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(status.st_mode & 0777, 0600U);
  EXPECT_EQ(readFile(target / ".quorvel-index" / "A.json"), "{}");
  EXPECT_FALSE(fs::exists(source));
  for (const auto& entry : fs::recursive_directory_iterator(target)) {
    // Covers both the leftover planted above and the temporaries of this move, in subfolders as
    // well.
    EXPECT_FALSE(entry.path().filename().string().starts_with(prefix)) << entry.path();
  }
}

}  // namespace
}  // namespace quorvel
