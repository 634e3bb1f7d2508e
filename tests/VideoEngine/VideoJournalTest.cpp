/*
 * Checks the JSON journal that describes a recording, first as text and then as files in a folder.
 * The first tests encode and decode journals in memory or read prepared case folders, and compare
 * whole journals, so a field lost on the way shows up. The later ones write through VideoFiles
 * into a temporary folder and list it again, looking at permissions, failed writes, order and
 * entries to be skipped. Most start from plainJournal(), whose start has a fraction of a second
 * that encoding drops.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/CaseFolders.h"
#include "Support/TestFolders.h"
#include "VideoEngine/VideoFiles.h"
#include "VideoEngine/VideoJournal.h"

namespace quorvel::testing {
namespace {

// Given in lower case on purpose, as the journal has to write it in upper case.
const Uuid journalID = *Uuid::parse("5d0f7b8e-1c2a-4b3c-9d4e-5f6a7b8c9d0e");

// Counts from 09:05 UTC on 4 March 2026, so journalTime(7, 345) is 09:05:07.345.
std::chrono::system_clock::time_point journalTime(int second, int millisecond = 0) {
  return std::chrono::sys_days(std::chrono::year(2026) / 3 / 4) + std::chrono::hours(9) + std::chrono::minutes(5) +
         std::chrono::seconds(second) + std::chrono::milliseconds(millisecond);
}

// The file name of the movie contains the identifier, as in a real recording. The cut, the copy
// mark and the microphone mark are not set.
VideoJournal plainJournal(const std::filesystem::path& library, const Uuid& id = journalID) {
  VideoJournal journal;
  journal.id = id;
  journal.libraryRoot = library;
  journal.temporaryPath = library / "Videos" / (VideoFiles::temporaryPrefix() + id.text() + ".mov");
  journal.source.id = id;
  journal.source.widthPoints = 640;
  journal.source.heightPoints = 480;
  journal.format = VideoFormat{VideoCodec::hevc, VideoFrameRate::fps60, VideoResolution::native};
  journal.startedAt = journalTime(7, 345);
  return journal;
}

// Only for journals that can be encoded, since value() is called without a check.
std::string journalText(const VideoJournal& journal) { return journal.encoded().value(); }

TEST(VideoJournalTest, WritesSixKeysWithEscapedSlashesUpperCaseIdentifierAndWholeSecondsInUTC) {
  const std::string text = journalText(plainJournal("/home/ann/Library"));
  const auto object = nlohmann::json::parse(text);
  std::vector<std::string> keys;
  // The parser hands out keys sorted by name, so this shows which keys exist and not their order
  // in the text. Fields that were not set have no key at all.
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"format", "id", "libraryRoot", "source", "startedAt", "temporaryPath"}));
  // The raw text is searched because parsing would undo the escaped slashes.
  EXPECT_NE(text.find("\"id\":\"5D0F7B8E-1C2A-4B3C-9D4E-5F6A7B8C9D0E\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"libraryRoot\":\"\\/home\\/ann\\/Library\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"startedAt\":\"2026-03-04T09:05:07Z\""), std::string::npos) << text;
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.find(' '), std::string::npos);
}

TEST(VideoJournalTest, ReadsBackWhatItWroteButFractionsOfTheStartAndTheMatchTitle) {
  VideoJournal journal = plainJournal("/lib");
  journal.source.display = VideoDisplayArea{3, CaptureRect{1, 2, 300, 200}};
  journal.source.matchTitle = "raw title";
  journal.protectedCutAt = 12.5;
  journal.finishedCopy = true;
  journal.recordsMicrophone = true;

  // The two differences that are allowed: 7.345 seconds come back as 7, and the match title is not
  // stored.
  VideoJournal expected = journal;
  expected.startedAt = journalTime(7);
  expected.source.matchTitle.reset();
  EXPECT_EQ(VideoJournal::decoded(journalText(journal)), expected);
}

TEST(VideoJournalTest, RefusesAWholeJournalWithAnyFieldAmiss) {
  VideoJournal plain = plainJournal("/lib");
  // A decoded start has whole seconds, so without this the accepted cases would differ by 0.345
  // seconds.
  plain.startedAt = journalTime(7);
  struct Case {
    const char* folder;
    // Nothing: refused.
    std::optional<VideoJournal> read;
  };
  // One folder per case under Cases/VideoJournal/, holding the journal as the journals folder holds it;
  // to add a case, add its folder and a row here. "recording" is the journal the refused ones change in
  // one place each, so that each is refused for that change alone.
  const Case cases[] = {
      {"recording", plain},
      {"protected-cut-null", plain},
      {"start-with-a-fraction-of-a-second", std::nullopt},
      {"start-with-an-offset-instead-of-z", std::nullopt},
      {"frame-rate-25", std::nullopt},
      {"unknown-codec", std::nullopt},
      {"unknown-resolution", std::nullopt},
      {"library-root-key-misspelt", std::nullopt},
      {"library-root-as-a-number", std::nullopt},
      {"cut-short", std::nullopt},
      {"array", std::nullopt},
  };
  const std::filesystem::path caseFolders = std::filesystem::path(quorvel::testing::testSourceFolder()) / "Cases/VideoJournal";
  testing::expectEveryCaseFolderListed(caseFolders, cases);
  for (const Case& each : cases) {
    SCOPED_TRACE(each.folder);
    const std::filesystem::path file = VideoFiles::journalURL(journalID, caseFolders / each.folder);
    // Without this check a missing file might pass for a refused journal.
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(VideoJournal::decoded(readFile(file)), each.read);
  }
}

TEST(VideoJournalTest, NamesTheWritersOwnMovieAndItsCopiesBesideIt) {
  VideoJournal journal = plainJournal("/lib");
  const std::filesystem::path original = journal.temporaryPath;
  // The journal now names a copy, whose suffix originalURL() has to take off again to find the
  // writer's movie.
  journal.temporaryPath = journal.copyURL(VideoJournal::keptCopy);
  EXPECT_EQ(journal.temporaryPath.filename().string(), VideoFiles::temporaryPrefix() + journalID.text() + "-kept.mov");
  EXPECT_EQ(journal.originalURL(), original);
}

// The temporary folder itself serves as the journals folder, so its listing shows whatever a write
// leaves behind.
class VideoJournalFilesTest : public ::testing::Test {
 protected:
  // The ASSERT leaves only this helper; the test goes on after a failed write, though it is marked
  // as failed.
  void write(const VideoJournal& journal) { ASSERT_TRUE(VideoFiles::writeJournal(journal, folder.path())); }
  std::vector<Uuid> listed() const {
    std::vector<Uuid> ids;
    for (const auto& journal : VideoFiles::journals(folder.path())) ids.push_back(journal.id);
    return ids;
  }
  TemporaryFolder folder;
};

TEST_F(VideoJournalFilesTest, WritesPrivatelyIntoAFolderItCreates) {
  const std::filesystem::path inner = folder / "a" / "journals";
  ASSERT_TRUE(VideoFiles::writeJournal(plainJournal("/lib"), inner));
  struct stat status {};
  ASSERT_EQ(::stat(VideoFiles::journalURL(journalID, inner).c_str(), &status), 0);
  // The mask drops the bits for the file type. Only the owner may read and write the journal, and
  // only the owner may enter its folder.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(inner.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  // The exact listing also shows that no temporary file stayed beside the journal.
  EXPECT_EQ(namesIn(inner), std::vector<std::string>{journalID.text() + ".json"});
}

TEST_F(VideoJournalFilesTest, AFullDiskFailsTheWriteWithTheSystemsSentenceAndLeavesNothing) {
  FaultInjectingFileSystemCalls calls;
  // The failure comes at the sync, when the content has been handed over but is not yet known to
  // be on disk.
  calls.failNext(FileSystemCallKind::syncFile, ENOSPC);
  const auto written = VideoFiles::writeJournal(plainJournal("/lib"), folder.path(), calls);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().detail, "No space left on device.");
  EXPECT_TRUE(namesIn(folder.path()).empty());
}

TEST_F(VideoJournalFilesTest, ANumberThatIsNotFiniteIsRefusedAndTheJournalBeforeItStays) {
  const VideoJournal kept = plainJournal("/lib");
  write(kept);
  const std::string keptText = readFile(VideoFiles::journalURL(journalID, folder.path()));
  // Static, so that the lambdas below can use both values without capturing them.
  static constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  static constexpr double infinity = std::numeric_limits<double>::infinity();
  const std::vector<std::function<void(VideoJournal&)>> spoilers = {
      [](VideoJournal& journal) {
        journal.source.display = VideoDisplayArea{1, CaptureRect{nan, 0, 10, 10}};
      },
      [](VideoJournal& journal) {
        journal.source.display = VideoDisplayArea{1, CaptureRect{0, 0, -infinity, 10}};
      },
      [](VideoJournal& journal) { journal.source.pixelScale = nan; },
      [](VideoJournal& journal) { journal.protectedCutAt = infinity; },
  };
  for (std::size_t index = 0; index < spoilers.size(); ++index) {
    // Each round spoils a fresh copy with the same identifier, so the write aims at the file of
    // the kept journal, and a refusal has to come before that file is touched.
    VideoJournal spoiled = kept;
    spoilers[index](spoiled);
    const auto written = VideoFiles::writeJournal(spoiled, folder.path());
    ASSERT_FALSE(written) << index;
    EXPECT_EQ(written.error().detail, "A number that is not finite cannot be written as JSON.") << index;
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{journalID.text() + ".json"}) << index;
    EXPECT_EQ(readFile(VideoFiles::journalURL(journalID, folder.path())), keptText) << index;
  }
}

TEST_F(VideoJournalFilesTest, ListsOldestFirstKeepingTheFolderOrderForEqualStarts) {
  const Uuid late = Uuid::random(), firstEqual = Uuid::random(), secondEqual = Uuid::random();
  // Written first although it starts last, at second 30 against 7, so the order of writing cannot
  // pass for the order of age.
  VideoJournal lateJournal = plainJournal("/lib", late);
  lateJournal.startedAt = journalTime(30);
  write(lateJournal);
  write(plainJournal("/lib", firstEqual));
  write(plainJournal("/lib", secondEqual));

  std::vector<Uuid> equalInFolderOrder;
  // The order in which a folder lists its entries is not specified, so the expected order of the
  // two equal starts is read from the folder itself.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const auto id = *Uuid::parse(entry.path().stem().string());
    if (id != late) equalInFolderOrder.push_back(id);
  }
  EXPECT_EQ(listed(), (std::vector<Uuid>{equalInFolderOrder[0], equalInFolderOrder[1], late}));
}

TEST_F(VideoJournalFilesTest, SkipsWithoutDeletingWhatIsNotAJournalOfItsOwnName) {
  write(plainJournal("/lib"));
  const VideoJournal otherJournal = plainJournal("/lib", Uuid::random());
  const std::string text = journalText(otherJournal);
  const Uuid other = otherJournal.id;
  // All of these hold a valid journal, so only the name can be the reason to skip them: wrong
  // case, a leading dot, another extension, no identifier or something added to it.
  const std::vector<std::string> strays = {
      other.text() + ".JSON",
      "." + other.text() + ".json",
      "notes.txt",
      "journal.json",
      journalID.text() + "-copy.json",
      [&] {
        std::string lower = other.text() + ".json";
        std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
        return lower;
      }(),
  };
  for (const auto& name : strays) writeFile(folder / name, text);
  writeFile(folder / (Uuid::random().text() + ".json"), text);  // named after another recording
  writeFile(folder / (Uuid::random().text() + ".json"), text + std::string(VideoFiles::maximumJournalBytes, ' '));
  const Uuid linked = Uuid::random();
  // The link has the right name and leads to a valid journal, so being a link is the one thing
  // that rules it out.
  ASSERT_TRUE(VideoFiles::writeJournal(plainJournal("/lib", linked), folder / "aside"));
  std::filesystem::create_symlink(VideoFiles::journalURL(linked, folder / "aside"),
                                  VideoFiles::journalURL(linked, folder.path()));
  // Compared after listing, to show that skipped entries are not deleted.
  const auto before = namesIn(folder.path());

  EXPECT_EQ(listed(), std::vector<Uuid>{journalID});
  EXPECT_EQ(namesIn(folder.path()), before);
  // A folder that does not exist counts as empty and is not an error.
  EXPECT_TRUE(VideoFiles::journals(folder / "missing").empty());
}

}  // namespace
}  // namespace quorvel::testing
