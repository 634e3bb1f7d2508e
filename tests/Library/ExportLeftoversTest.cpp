/*
 * Checks the journal of unfinished hidden export files and the sweep that deletes those left by
 * earlier runs. Configure reads a journal, drops damaged entries and duplicates, and writes the
 * rest back sorted; begin and end then add and remove this process's files. Sweep goes through the
 * inherited entries and deletes, keeps or forgets each one by its name, file type, age and writer.
 * The functions share process-wide state, so each test that uses the journal configures it anew,
 * after the journal has been written to disk.
 */
#include "Library/ExportLeftovers.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;
using Clock = std::chrono::system_clock;

constexpr std::string_view uuid = "0A1B2C3D-4E5F-6789-ABCD-EF0123456789";

// Each call with the same extension gives the same name, so files that must coexist need different
// folders.
std::string exportName(std::string_view extension = ".mov") {
  return ExportLeftovers::prefix() + std::string(uuid) + std::string(extension);
}

// The path as the journal writes it: every "/" escaped.
std::string escaped(const fs::path& path) {
  std::string text;
  for (const char c : path.native()) {
    // Puts the backslash ahead of the slash, so "/x/a" becomes "\/x\/a". No other character is
    // escaped, so paths with quotes or backslashes would not match the journal.
    if (c == '/') text += '\\';
    text += c;
  }
  return text;
}

void setModified(const fs::path& path, Clock::time_point when) {
  // The count is split into whole seconds and remaining nanoseconds, so the time must not lie
  // before 1970, where the remainder would turn negative.
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
  const timespec time{static_cast<time_t>(sinceEpoch / 1'000'000'000), static_cast<long>(sinceEpoch % 1'000'000'000)};
  const timespec times[2] = {time, time};
  // Sets access and modification time together. Without the no-follow flag a link's target would
  // be changed instead of the link.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A process id that belonged to a process that has ended.
pid_t endedProcess() {
  // The child leaves through _exit so that it does not run the parent's exit handlers or flush its
  // buffers a second time. Waiting for it matters too: until it is reaped, its id still belongs to
  // a zombie and looks alive.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(ExportLeftoversNameTest, RecognisesAPrefixAnIdentifierADotAndAnExtension) {
  const std::string prefix = ExportLeftovers::prefix();
  const std::string split = ExportLeftovers::splitPrefix();
  const std::string id(uuid);
  struct Case {
    std::string name;
    bool hidden;
  };
  // Hex digits may be in either case, and the extension needs at least one character. The
  // identifier with its hyphens moved still has 36 characters, so a check of length alone would
  // accept it. The last prefix case lacks just its first character.
  const std::vector<Case> cases = {
      {prefix + id + ".mov", true},
      {prefix + "0a1b2c3d-4e5f-6789-abcd-ef0123456789.mp4", true},
      {split + id + ".m", true},
      {prefix + id + ".\u00E9t\u00E9", true},
      {prefix + id + ".", false},
      {prefix + id + "xmov", false},
      {prefix + "0A1B2C3D-4E5F-6789-ABCD-EF012345678G.mov", false},
      {prefix + "0A1B2C3D4E5F-6789-ABCD-EF0123456789-.mov", false},
      {prefix + id + ".\u0301mov", false},       // the dot carries a mark: no longer a plain "."
      {prefix + "\u0301" + id + ".mov", false},  // the mark joins the prefix's last character
      {ExportLeftovers::prefix().substr(1) + id + ".mov", false},
      {id + ".mov", false},
      {"", false},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(ExportLeftovers::isHiddenExportName(testCase.name), testCase.hidden) << testCase.name;
  }
}

TEST(ExportLeftoversJournalTest, WritesThisRunsFilesBesideTheInheritedEntriesInPathOrder) {
  TemporaryFolder folder;
  const fs::path journal = folder / "state" / "exports.json";
  fs::create_directories(journal.parent_path());
  // Unsorted and with one exact duplicate. The two entries for /x/b differ in their pid and both
  // survive; the one without a pid sorts first.
  writeFile(journal, R"([{"path":"/x/b","pid":5},{"path":"/x/b"},{"path":"/x/a","pid":3},{"path":"/x/a","pid":3}])");
  const std::string self = std::to_string(::getpid());

  ExportLeftovers::configure(journal, Clock::now());
  const std::string inherited = R"([{"path":"\/x\/a","pid":3},{"path":"\/x\/b"},{"path":"\/x\/b","pid":5}])";
  EXPECT_EQ(readFile(journal), inherited);

  // Begun in the reverse of path order, to show that the journal is sorted on writing and not
  // appended to.
  ExportLeftovers::begin("/x/c");
  ExportLeftovers::begin("/x/0");
  EXPECT_EQ(readFile(journal), R"([{"path":"\/x\/0","pid":)" + self +
                                   R"(},{"path":"\/x\/a","pid":3},{"path":"\/x\/b"},{"path":"\/x\/b","pid":5},)" +
                                   R"({"path":"\/x\/c","pid":)" + self + "}]");

  ExportLeftovers::end("/x/c");
  ExportLeftovers::end("/x/0");
  // Ending a path that was never begun changes nothing, and the inherited entries outlast this
  // run's begin and end calls.
  ExportLeftovers::end("/x/never-begun");
  EXPECT_EQ(readFile(journal), inherited);
  EXPECT_EQ(fs::status(journal).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(ExportLeftoversJournalTest, ReadsTheOlderFormAndSkipsWhatIsDamaged) {
  TemporaryFolder folder;
  const fs::path journal = folder / "exports.json";
  struct Case {
    const char* stored;
    const char* rewritten;
  };
  // Damage has two levels. In JSON that parses, a bad entry is skipped alone: a pid that is text,
  // fractional or 2^32, which exceeds 32 bits, or a path that is missing or not text. A null pid
  // counts as none. If the text does not parse, as with a cut-off array or a number too large for
  // a double, nothing is kept, not even the good entries ahead of it. An object at the top level
  // also gives an empty journal.
  const std::vector<Case> cases = {
      {R"(["/x/b","/x/a","/x/a"])", R"([{"path":"\/x\/a"},{"path":"\/x\/b"}])"},
      {R"([{"path":"/x/a","pid":null}])", R"([{"path":"\/x\/a"}])"},
      {R"([])", "[]"},
      {R"([{"path":"/x/a","pid":"12"}])", "[]"},
      {R"([{"path":"/x/a","pid":1.5}])", "[]"},
      {R"([{"path":"/x/a","pid":4294967296}])", "[]"},
      {R"([{"path":"/x/a","pid":1e999}])", "[]"},
      {R"([{"pid":3}])", "[]"},
      {R"(["/x/a",3])", R"([{"path":"\/x\/a"}])"},
      {R"([{"path":"/x/a","pid":3},{"path":7},{"path":"/x/b","pid":-1.5},null,"/x/c"])",
       R"([{"path":"\/x\/a","pid":3},{"path":"\/x\/c"}])"},
      {R"(["/x/a",-1e400])", "[]"},
      {R"([{"path":"/x/a","pid":3},{"path":"/x/)", "[]"},
      {R"({"path":"/x/a"})", "[]"},
      {"not json", "[]"},
  };
  // Each pass configures again on the same file, so the expected text also shows that nothing
  // carries over from the pass before.
  for (const auto& testCase : cases) {
    writeFile(journal, testCase.stored);
    ExportLeftovers::configure(journal, Clock::now());
    EXPECT_EQ(readFile(journal), testCase.rewritten) << testCase.stored;
  }
  // A missing journal counts as empty and is created at once.
  fs::remove(journal);
  ExportLeftovers::configure(journal, Clock::now());
  EXPECT_EQ(readFile(journal), "[]");
}

// Builds files and a journal for a sweep in a temporary folder. The folder is declared before the
// journal path because members are initialised in that order. The launch time is cut to whole
// seconds, so a file stamped with it compares equal even where a file system stores coarser times
// than the clock.
class ExportLeftoversSweepTest : public ::testing::Test {
 protected:
  // A journalled hidden file, old enough to be swept unless its writer runs.
  fs::path leftover(const std::string& folderName, const std::string& name = exportName()) {
    // A folder of its own for each file, since the default name is the same for all of them.
    const fs::path path = folder / folderName / name;
    fs::create_directories(path.parent_path());
    writeFile(path, "partial export");
    setModified(path, launchedAt - std::chrono::hours(1));
    return path;
  }

  // Writes the entries in the given order with unescaped slashes, leaving out pid when there is
  // none. It must run before configure, which is what reads the file.
  void journal(const std::vector<std::pair<std::string, std::optional<int>>>& entries) {
    std::string text = "[";
    for (const auto& [path, pid] : entries) {
      if (text.size() > 1) text += ",";
      text += R"({"path":")" + path + "\"";
      if (pid) text += R"(,"pid":)" + std::to_string(*pid);
      text += "}";
    }
    writeFile(journalFile, text + "]");
  }

  TemporaryFolder folder;
  fs::path journalFile = folder / "exports.json";
  Clock::time_point launchedAt = std::chrono::floor<std::chrono::seconds>(Clock::now());
  FaultInjectingFileSystemCalls calls;
};

// The 14 entries fall into three groups. Four files are deleted and leave the journal. Five stay
// in it for a later sweep: live writer, recent, future, undeletable and missing folder. Five are
// forgotten without deleting anything: ordinary name, folder, link, missing file and relative
// path.
TEST_F(ExportLeftoversSweepTest, RemovesOnlyOldPlainFilesWhoseWriterIsGone) {
  const pid_t ended = endedProcess();
  // The parent process serves as a writer that is certain to be another process and still running.
  const pid_t running = ::getppid();
  const fs::path deadWriter = leftover("dead");
  const fs::path noWriter = leftover("none");
  const fs::path zeroWriter = leftover("zero");
  const fs::path thisProcess = leftover("self");
  const fs::path liveWriter = leftover("live");
  const fs::path recent = leftover("recent");
  // Exactly the launch time already counts as too new; a file must be strictly older to go.
  setModified(recent, launchedAt);
  // 2300-01-01, later than the clock reaches: still newer than the launch.
  const fs::path future = leftover("future");
  // Set directly because this many seconds does not fit in 64-bit nanoseconds, which end near
  // 9,223,372,036 seconds, so setModified could not express it.
  const timespec farFuture[2] = {{10'413'792'000, 0}, {10'413'792'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, future.c_str(), farFuture, AT_SYMLINK_NOFOLLOW), 0);
  const fs::path undeletable = leftover("undeletable");
  const fs::path plainName = leftover("plain", "movie.mov");
  const fs::path folderEntry = folder / "folder" / exportName();
  fs::create_directories(folderEntry);
  // Not in the journal itself; it shows that the sweep does not delete through the link.
  const fs::path linkTarget = leftover("target");
  const fs::path linkEntry = folder / "link" / exportName();
  fs::create_directories(linkEntry.parent_path());
  fs::create_symlink(linkTarget, linkEntry);
  // With the folder present, the missing file is known to be gone and its entry is dropped. In the
  // next case the folder is missing as well, so the file may come back with its volume and the
  // entry stays.
  const fs::path fileGone = folder / "gone" / exportName();
  fs::create_directories(fileGone.parent_path());
  const fs::path folderGone = folder / "unmounted" / exportName();
  journal({
      {deadWriter, ended},
      {noWriter, std::nullopt},
      {zeroWriter, 0},
      {thisProcess, ::getpid()},
      {liveWriter, running},
      {recent, ended},
      {future, ended},
      {undeletable, ended},
      {plainName, ended},
      {folderEntry, ended},
      {linkEntry, ended},
      {fileGone, ended},
      {folderGone, ended},
      {"relative/" + exportName(), ended},
  });
  // Fails the deletion of this one path; the others go through as usual.
  calls.failWhen(FileSystemCallKind::unlink, EACCES,
                 [&](const FileSystemCallRecord& call) { return call.path == undeletable; });
  ExportLeftovers::configure(journalFile, launchedAt, calls);
  QuorvelCore::LogCapture log;

  EXPECT_EQ(ExportLeftovers::sweep(), 4);

  // A zero or absent pid names no writer to wait for. The file under this process's own id is
  // older than the launch, so this run cannot have written it and the id must have been reused.
  for (const auto& removed : {deadWriter, noWriter, zeroWriter, thisProcess}) EXPECT_FALSE(fs::exists(removed));
  for (const auto& kept : {liveWriter, recent, future, undeletable, plainName, folderEntry, linkTarget}) {
    EXPECT_TRUE(fs::exists(kept)) << kept;
  }
  EXPECT_TRUE(fs::is_symlink(linkEntry));
  EXPECT_EQ(readFile(journalFile), std::string("[") + R"({"path":")" + escaped(future) + R"(","pid":)" +
                                       std::to_string(ended) + R"(},{"path":")" + escaped(liveWriter) + R"(","pid":)" +
                                       std::to_string(running) + R"(},{"path":")" + escaped(recent) + R"(","pid":)" +
                                       std::to_string(ended) + R"(},{"path":")" + escaped(undeletable) + R"(","pid":)" +
                                       std::to_string(ended) + R"(},{"path":")" + escaped(folderGone) + R"(","pid":)" +
                                       std::to_string(ended) + "}]");
  // The kept number counts entries still in the journal, not files still on disk, so the forgotten
  // ones are in neither number.
  EXPECT_EQ(log.messages("library"), std::vector<std::string>{"export leftovers: removed 4, kept 5"});
}

TEST_F(ExportLeftoversSweepTest, ASweepWithNothingToDoStaysQuiet) {
  ExportLeftovers::configure(journalFile, launchedAt, calls);
  // Removed after configure has written it, so a needless write by the sweep would show as the
  // file coming back.
  fs::remove(journalFile);
  QuorvelCore::LogCapture log;
  EXPECT_EQ(ExportLeftovers::sweep(), 0);
  EXPECT_FALSE(fs::exists(journalFile));

  // Entries that all drop out are forgotten in the journal, without a log line.
  journal({{(folder / "plain.mov").native(), 1}});
  // Configure has to run again to pick up the new journal. Its one entry lacks the hidden name, so
  // the sweep forgets it and returns 0.
  ExportLeftovers::configure(journalFile, launchedAt, calls);
  EXPECT_EQ(ExportLeftovers::sweep(), 0);
  EXPECT_EQ(readFile(journalFile), "[]");
  EXPECT_TRUE(log.messages("library").empty());
}

}  // namespace
}  // namespace quorvel
