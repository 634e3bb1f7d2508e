/*
 * Checks how a list of jobs is kept on disk, as a header followed by one JSON line for each
 * change, and how replaying those lines rebuilds the list. Expected text comes from small builders
 * that spell out the format by hand, and expected entries from job() and entry(); both describe
 * the same jobs, so they have to be changed together. Reading is tested against stored case
 * folders, writing against exact bytes in a temporary folder. A file system double makes calls
 * fail or records their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "JournalHeader.h"
#include "QuorvelCore/CallOrder.h"
#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/CaseFolders.h"
#include "Support/TestFolders.h"
#include "Understanding/Jobs/UnderstandingJobJournal.h"

namespace quorvel {
namespace {

using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;
using Change = UnderstandingJobJournal::Change;

// Three jobs, told apart by the letter their identifiers start with.
std::string idText(char letter) { return std::string(8, letter) + "-0000-4000-8000-000000000000"; }

// The fields match jobText() one for one. The space in the file name needs an escape in the
// address, and the half second has an exact binary form, so 789654321.5 is written back without
// rounding digits.
UnderstandingJob job(char letter) {
  return {Uuid::parse(idText(letter)).value(),
          UnderstandingJobKind::shotText,
          Uuid::parse("0F8FAD5B-D9CB-469F-A165-70867728950E").value(),
          "/shots/a b.png",
          std::nullopt,
          std::nullopt,
          dateFromReferenceSeconds(789654321.5).value()};
}

UnderstandingJournalEntry entry(char letter, std::int64_t attempts = 0,
                                std::optional<TranscriptionUnavailable> waitingFor = std::nullopt) {
  return {job(letter), attempts, waitingFor};
}

// Lines written by hand, so that reading is checked against the format rather than against the writer.
std::string jobText(char letter) {
  // Byte comparisons depend on this spelling: keys in alphabetical order, slashes escaped, the
  // space as %20, and the absent language and part left out instead of written as null.
  return R"({"addedAt":789654321.5,"file":"file:\/\/\/shots\/a%20b.png","id":")" + idText(letter) +
         R"(","item":"0F8FAD5B-D9CB-469F-A165-70867728950E","kind":"shotText"})";
}
// A waiting reason becomes the key of an empty object, as in
// "waitingFor":{"assetNotInstalled":{}}. An empty text leaves the whole key out.
std::string put(char letter, int attempts = 0, const std::string& waiting = "") {
  return R"({"put":{"attempts":)" + std::to_string(attempts) + R"(,"job":)" + jobText(letter) +
         (waiting.empty() ? "" : R"(,"waitingFor":{")" + waiting + R"(":{}})") + "}}\n";
}
// Gives no reason, so replaying it also clears a reason that an earlier line had set.
std::string update(char letter, int attempts) {
  return R"({"update":{"attempts":)" + std::to_string(attempts) + R"(,"id":")" + idText(letter) + "\"}}\n";
}
std::string remove(char letter) { return R"({"remove":")" + idText(letter) + "\"}\n"; }

// The line with its first `from` replaced by `to`.
std::string replaced(std::string line, const std::string& from, const std::string& to) {
  // The line has to contain `from`: find would otherwise return npos, and replace throws
  // std::out_of_range for a start past the end.
  return line.replace(line.find(from), from.size(), to);
}

TEST(UnderstandingJobJournal, ReplaysItsLines) {
  using Contents = UnderstandingJobJournal::Contents;
  // Contents holds the entries left after the replay, the number of lines after the header, and
  // whether the file stops without a final line feed. Lines count even when they leave nothing
  // behind: the first row has one entry from 3 lines.
  struct Case {
    const char* folder;
    // Nothing: unreadable.
    std::optional<Contents> contents;
  };
  // One folder per case under Cases/UnderstandingJobJournal/, holding the journal as the support folder
  // holds it; to add a case, add its folder and a row here. Their lines name the jobs that job() makes.
  const Case cases[] = {
      {"a-removed-job-is-gone", Contents{{entry('B')}, 3, false}},
      {"a-second-put-replaces-in-place", Contents{{entry('A', 2), entry('B')}, 3, false}},
      {"an-update-without-a-reason-clears-it", Contents{{entry('A', 1)}, 2, false}},
      {"a-job-put-again-after-its-removal-goes-last", Contents{{entry('B'), entry('A')}, 4, false}},
      {"a-waiting-reason-is-read", Contents{{entry('A', 1, TranscriptionUnavailable::languageNotSupported)}, 1, false}},
      {"a-cut-last-line-is-skipped-but-counted", Contents{{entry('A')}, 2, true}},
      {"changes-for-unknown-jobs-change-nothing", Contents{{entry('A')}, 3, false}},
      {"a-header-alone-without-a-line-feed", Contents{{}, 0, true}},
      {"a-header-alone", Contents{{}, 0, false}},
      {"put-decides-over-remove", Contents{{entry('A')}, 1, false}},
      {"null-keys-are-absent", Contents{{}, 2, false}},
      {"spaces-other-key-orders-unknown-keys-and-nulls", Contents{{entry('A')}, 1, false}},
      {"a-half-line-followed-by-a-line-feed", std::nullopt},
      {"an-empty-line-in-the-middle", std::nullopt},
      {"a-line-with-none-of-the-three-keys", std::nullopt},
      {"a-job-of-an-unknown-kind", std::nullopt},
      {"an-added-time-beyond-a-double", std::nullopt},
      {"attempts-beyond-a-double", std::nullopt},
      {"a-version-beyond-a-double", std::nullopt},
      {"an-added-time-past-the-clock", std::nullopt},
      {"version-1", std::nullopt},
      {"version-3", std::nullopt},
      {"no-header", std::nullopt},
      {"an-empty-file", std::nullopt},
      {"only-a-line-feed", std::nullopt},
  };
  const std::filesystem::path caseFolders =
      std::filesystem::path(quorvel::testing::testSourceFolder()) / "Jobs/Cases/UnderstandingJobJournal";
  testing::expectEveryCaseFolderListed(caseFolders, cases);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const UnderstandingJobJournal journal(caseFolders / c.folder / "Understanding jobs.json");
    // A missing journal reads as empty, not as unreadable, so without this check a mistyped folder
    // name could pass for a row that expects no entries and no lines.
    ASSERT_TRUE(std::filesystem::is_regular_file(journal.file()));
    const auto read = journal.read();
    if (c.contents) {
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(*read, *c.contents);
      EXPECT_EQ(journal.load().value(), c.contents->entries);
    } else {
      // One bad line makes the whole journal unreadable; the good lines around it are not handed
      // back as a partial list.
      EXPECT_FALSE(read.has_value());
    }
  }
}

// A missing file is an ordinary empty journal, while a folder or a link at the path is an error,
// so a caller can tell no jobs yet from jobs it cannot read.
TEST(UnderstandingJobJournal, MissingFileReadsEmptyAndFoldersAreUnreadable) {
  TemporaryFolder folder;
  EXPECT_EQ(UnderstandingJobJournal(folder / "none.json").read().value(), UnderstandingJobJournal::Contents{});
  std::filesystem::create_directory(folder / "folder.json");
  EXPECT_FALSE(UnderstandingJobJournal(folder / "folder.json").read().has_value());
  // The link's target is a readable journal, so the failure below comes from the path being a
  // link.
  writeFile(folder / "real.json", journalHeader);
  std::filesystem::create_symlink(folder / "real.json", folder / "link.json");
  EXPECT_FALSE(UnderstandingJobJournal(folder / "link.json").read().has_value());
}

TEST(UnderstandingJobJournal, SavesByteForByte) {
  TemporaryFolder folder;
  const UnderstandingJobJournal journal(folder / "Support" / "Understanding jobs.json");
  // This entry fills what job() leaves empty: a language with a quote that needs escaping and a
  // part number. Its folder address keeps the closing slash, and its whole second is written
  // without a fraction.
  UnderstandingJournalEntry series = entry('B', 2);
  series.job.kind = UnderstandingJobKind::seriesText;
  series.job.file = "/shots/Series/";
  series.job.language = "de\"CH";
  series.job.part = 3;
  series.job.addedAt = dateFromReferenceSeconds(789654321).value();
  const std::vector<UnderstandingJournalEntry> entries = {entry('A', 1, TranscriptionUnavailable::assetNotInstalled),
                                                          series};
  ASSERT_TRUE(journal.save(entries).has_value());
  EXPECT_EQ(readFile(journal.file()),
            journalHeader + put('A', 1, "assetNotInstalled") +
                R"({"put":{"attempts":2,"job":{"addedAt":789654321,"file":"file:\/\/\/shots\/Series\/","id":")" +
                idText('B') +
                R"(","item":"0F8FAD5B-D9CB-469F-A165-70867728950E","kind":"seriesText","language":"de\"CH","part":3}}})"
                "\n");
  EXPECT_EQ(journal.load().value(), entries);
  // The mask keeps all permission bits, so a single group or other bit fails the comparison.
  EXPECT_EQ(std::filesystem::status(journal.file()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // An empty list still leaves a file holding the header, instead of deleting the file.
  ASSERT_TRUE(journal.save({}).has_value());
  EXPECT_EQ(readFile(journal.file()), journalHeader);
}

TEST(UnderstandingJobJournal, ARereadJournalIsSavedWithTheDigitsItWasReadWith) {
  TemporaryFolder folder;
  const UnderstandingJobJournal journal(folder / "Understanding jobs.json");
  // A quarter second that the 1970 nanosecond count cannot carry through a double, and a date whose
  // shortest form has sixteen digits.
  const std::string text = journalHeader + replaced(put('A'), "789654321.5", "794293567.25") +
                           replaced(put('B'), "789654321.5", "794293567.861157") +
                           replaced(put('C'), "789654321.5", "-31.000000001");
  // The same text must come out again. The last value adds a negative time with nine decimals.
  writeFile(journal.file(), text);
  const auto entries = journal.load();
  ASSERT_TRUE(entries);
  ASSERT_TRUE(journal.save(*entries));
  EXPECT_EQ(readFile(journal.file()), text);
}

TEST(UnderstandingJobJournal, AppendsLinesAndStartsAMissingFileWithItsHeader) {
  TemporaryFolder folder;
  const UnderstandingJobJournal journal(folder / "Support" / "Understanding jobs.json");
  // The first append finds neither folder nor file, so it creates both and writes the header ahead
  // of its line; the later ones add just their line.
  ASSERT_TRUE(journal.append(Change::put(entry('A'))).has_value());
  EXPECT_EQ(readFile(journal.file()), journalHeader + put('A'));
  ASSERT_TRUE(journal.append(Change::update(job('A').id, 1, std::nullopt)).has_value());
  ASSERT_TRUE(journal.append(Change::update(job('A').id, 2, TranscriptionUnavailable::assetNotInstalled)).has_value());
  ASSERT_TRUE(journal.append(Change::remove(job('A').id)).has_value());
  EXPECT_EQ(readFile(journal.file()), journalHeader + put('A') + update('A', 1) + R"({"update":{"attempts":2,"id":")" +
                                          idText('A') +
                                          R"(","waitingFor":{"assetNotInstalled":{}}}})"
                                          "\n" +
                                          remove('A'));
}

TEST(UnderstandingJobJournal, AFailedSaveLeavesTheOldFileWholeAndNoLeftovers) {
  TemporaryFolder folder;
  FaultInjectingFileSystemCalls calls;
  const UnderstandingJobJournal journal(folder / "Understanding jobs.json", calls);
  ASSERT_TRUE(journal.save({entry('A')}).has_value());
  // The new contents are written under a temporary name and then renamed over the journal, so a
  // failed rename leaves A's line untouched. The error carries the errno.
  calls.failNext(FileSystemCallKind::rename, EIO);
  EXPECT_EQ(journal.save({entry('A'), entry('B')}).error(), UnderstandingJobJournal::WriteError{EIO});
  EXPECT_EQ(readFile(journal.file()), journalHeader + put('A'));
  // One remaining directory entry, the journal itself, shows that the temporary file was removed
  // after the failure.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

  UnderstandingJournalEntry badText = entry('B');
  // The byte FF cannot occur in UTF-8, so this entry has no JSON form. Both writers refuse it
  // without changing the file, and report 0 instead of an errno.
  badText.job.language = "\xFF";
  EXPECT_EQ(journal.save({badText}).error(), UnderstandingJobJournal::WriteError{0});
  EXPECT_EQ(journal.append(Change::put(badText)).error(), UnderstandingJobJournal::WriteError{0});
  EXPECT_EQ(readFile(journal.file()), journalHeader + put('A'));
}

// Until the folder is flushed after the rename, a power cut can bring back the old list of jobs.
TEST(UnderstandingJobJournal, SavingFlushesTheNewFileThenPlacesItThenFlushesItsFolder) {
  TemporaryFolder folder;
  FaultInjectingFileSystemCalls calls;
  const UnderstandingJobJournal journal(folder / "Understanding jobs.json", calls);
  ASSERT_TRUE(journal.save({entry('A')}).has_value());

  const std::vector<FileSystemCallRecord> made = calls.calls();
  // The temporary name is not known beforehand, so the rename is found by its target and then
  // supplies the name for the flush lookup.
  const auto placedAt = std::ranges::find_if(made, [&](const FileSystemCallRecord& call) {
    return call.kind == FileSystemCallKind::rename && call.target == journal.file();
  });
  ASSERT_NE(placedAt, made.end());
  EXPECT_TRUE(placedAt->path.filename().string().starts_with(journal.temporaryPrefix()));
  const std::ptrdiff_t placed = placedAt - made.begin();
  const std::ptrdiff_t fileFlushed = testing::callIndex(made, {FileSystemCallKind::syncFile, placedAt->path, {}});
  // A negative index would also be less than the rename's and pass the next check, so it is ruled
  // out first. The folder flush needs no such step, as a negative index cannot be greater than the
  // rename's.
  EXPECT_LE(0, fileFlushed);
  EXPECT_LT(fileFlushed, placed);
  EXPECT_LT(placed, testing::callIndex(made, {FileSystemCallKind::syncFolder, folder.path(), {}}));
}

TEST(UnderstandingJobJournal, SettingAsideKeepsOnlyTheLatestUnreadableFile) {
  TemporaryFolder folder;
  const UnderstandingJobJournal journal(folder / "Understanding jobs.json");
  EXPECT_EQ(journal.setAsidePath(), folder / "Understanding jobs.json.unreadable");
  writeFile(journal.file(), "first");
  journal.setAside();
  writeFile(journal.file(), "second");
  journal.setAside();
  EXPECT_FALSE(std::filesystem::exists(journal.file()));
  EXPECT_EQ(readFile(journal.setAsidePath()), "second");
  // With no journal left to move, the call still removes the earlier set-aside file, so neither
  // path exists afterwards.
  journal.setAside();
  EXPECT_FALSE(std::filesystem::exists(journal.setAsidePath()));
}

}  // namespace
}  // namespace quorvel
