/*
 * Runs a capture series' working folder through its whole life on a real temporary folder: a
 * hidden folder starts with a header line, takes pictures and their manifest lines, gets a footer,
 * and is then moved to its visible name. The repair tests stop that path at some point and hand
 * the hidden folder to recover, which finishes it, removes it or leaves it alone. Expected
 * manifests are built with the same line functions that write them, so these tests check which
 * lines appear and in what order, not their spelling. Failures come from a call object that
 * injects errno values and records the calls made.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CaptureBar/Series/SeriesFolder.h"
#include "CaptureBar/Series/SeriesManifestReader.h"
#include "QuorvelCore/CallOrder.h"
#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "RecordingSeriesTagger.h"
#include "SampleShots.h"

namespace quorvel {
namespace {

using std::chrono::seconds;
using std::chrono::system_clock;
using namespace SeriesManifest;

// Written out instead of taken from fileName(identity), so a change to the file's name shows up
// here as a failure.
const std::string manifestName = ".my-app-series.jsonl";
// 2024-03-05 07:08:09 UTC.
const system_clock::time_point startedAt{seconds(1'709'622'489)};
// The wall time of startedAt in UTC, the default zone of the fixture's header(), so a series with
// that header ends under this name when it is free.
const std::string finalName = "Screenshot Series 2024-03-05 07.08.09";
// Four bytes, which is where the 4 in the picture lines comes from, and the 8 in the footers of
// series with two pictures.
const std::vector<std::uint8_t> pictureBytes{'h', 'e', 'i', 'c'};

using testing::namesIn;

// Appends bytes to a file as an interrupted writer would have left them.
void appendRaw(const std::filesystem::path& file, const std::string& bytes) {
  // The file is rewritten with the bytes at its end and no line feed is added, so the last line
  // stays cut when the bytes lack one.
  testing::writeFile(file, testing::readFile(file) + bytes);
}

// Changes the entry itself and not the target of a link. A failed call ends only this helper,
// because ASSERT_EQ returns from the function it stands in; the test is marked as failed but goes
// on.
void setModificationTime(const std::filesystem::path& file, system_clock::time_point time) {
  const auto since = time.time_since_epoch();
  // The first entry is the access time, which UTIME_OMIT leaves as it is; the second is the
  // modification time, in whole seconds.
  const timespec times[2] = {{0, UTIME_OMIT}, {std::chrono::duration_cast<seconds>(since).count(), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Each test gets a new fixture object, so folders and tagger calls do not carry over from one test
// to the next. Rounds of a loop inside one test do share them and have to clean up or use a folder
// of their own.
class SeriesFolderTest : public ::testing::Test {
 protected:
  // Each call draws a new id. The hidden folder's name is built from the id, so one test can hold
  // several working folders side by side in the same temporary folder.
  static Header header(std::string zone = "UTC", system_clock::time_point start = startedAt) {
    return {Uuid::random(), 1, 86400, 16, 16, 1, start, Target::display, std::move(zone)};
  }

  // Faults set on calls after this returns still reach the folder's later work. The tests
  // therefore declare calls before the folder, so that it is destroyed after it. A failed create
  // is recorded as a test failure and gives null.
  std::shared_ptr<SeriesFolder> create(const Header& header, const FileSystemCalls& calls = FileSystemCalls::live()) {
    auto folder = SeriesFolder::create(temporary.path(), header, identity, calls);
    if (!folder) {
      ADD_FAILURE() << folder.error().reason();
      return nullptr;
    }
    return *folder;
  }

  // A folder with one picture written and listed, a second second later.
  std::string writePicture(SeriesFolder& folder, int second, bool listed = true) {
    // The name carries the time of the capture: second 1 gives 07.08.10, one second after the
    // start at 07.08.09.
    const auto name = folder.write(pictureBytes, startedAt + seconds(second), ScreenshotFormat::heic);
    EXPECT_TRUE(name) << name.error().reason();
    // With listed set to false the picture is on disk but has no manifest line, the state left by
    // a series that stopped between write and append.
    if (listed) {
      EXPECT_TRUE(folder.append({double(second), 4, *name}));
    }
    return *name;
  }

  testing::TemporaryFolder temporary;
  // Answers false to each call, yet the tests that pass it expect finish and recover to succeed: a
  // folder that could not be tagged is still a finished series.
  testing::RecordingSeriesTagger tagger{false};
};

// Number 1 adds no suffix and higher numbers are appended in brackets. The time is the wall time
// of the given zone: Kolkata is 5 hours 30 minutes ahead, so 07:08:09 UTC becomes 12.38.09. The
// hidden name depends on the id and the product only, not on the time or zone.
TEST_F(SeriesFolderTest, NamesItsFolders) {
  EXPECT_EQ(SeriesFolder::folderName(startedAt, "UTC", 1), finalName);
  EXPECT_EQ(SeriesFolder::folderName(startedAt, "UTC", 2), finalName + " (2)");
  EXPECT_EQ(SeriesFolder::folderName(startedAt, "Asia/Kolkata", 9999), "Screenshot Series 2024-03-05 12.38.09 (9999)");
  const Uuid id = *Uuid::parse("0F8FAD5B-D9CB-469F-A165-70867728950E");
  EXPECT_EQ(SeriesFolder::hiddenName(id, identity), ".my-app-series-0F8FAD5B-D9CB-469F-A165-70867728950E");
}

TEST_F(SeriesFolderTest, StartsAHiddenFolderWithItsHeaderLine) {
  const Header started = header("Europe/Berlin");
  // Neither "made" nor "here" exists yet, so create has to make the parents as well as the hidden
  // folder.
  const auto folder = SeriesFolder::create(temporary / "made" / "here", started, identity);

  ASSERT_TRUE(folder) << folder.error().reason();
  EXPECT_EQ((*folder)->url(), temporary / "made" / "here" / SeriesFolder::hiddenName(started.id, identity));
  EXPECT_EQ(namesIn((*folder)->url()), std::vector<std::string>{manifestName});
  EXPECT_EQ(testing::readFile((*folder)->url() / manifestName), *line(started, "Europe/Berlin"));
}

TEST_F(SeriesFolderTest, WritesListsAndFinishesUnderTheFinalName) {
  const Header started = header();
  const auto folder = create(started);
  const std::filesystem::path hidden = folder->url();
  const std::string first = writePicture(*folder, 1);
  // Taken in the same second as the first picture, so both want the same name and this one gets "
  // (2)". The manifest still tells them apart by time, 1 against 1.25.
  const auto second = folder->write(pictureBytes, startedAt + seconds(1), ScreenshotFormat::heic);
  ASSERT_TRUE(second);
  ASSERT_TRUE(folder->append({1.25, 4, *second}));
  const Footer footer{3, 8, startedAt + seconds(5), 2, "stopped", false, 5, 1};

  // finish writes the footer, has the folder tagged, and moves it to the final name.
  const auto finished = folder->finish(footer, &tagger);

  ASSERT_TRUE(finished) << finished.error().reason();
  EXPECT_EQ(first, "Screenshot 2024-03-05 07.08.10.heic");
  EXPECT_EQ(*second, "Screenshot 2024-03-05 07.08.10 (2).heic");
  EXPECT_EQ(*finished, (FinishedSeriesFolder{temporary / finalName, started, footer, first}));
  EXPECT_FALSE(std::filesystem::exists(hidden));
  // The order is by byte value: the manifest's leading dot comes before "S", and the space of "
  // (2)" comes before the dot of ".heic", so the second picture is listed ahead of the first.
  EXPECT_EQ(namesIn(temporary / finalName), (std::vector<std::string>{manifestName, *second, first}));
  EXPECT_EQ(testing::readFile(temporary / finalName / first), "heic");
  EXPECT_EQ(
      testing::readFile(temporary / finalName / manifestName),
      *line(started, "UTC") + *line(Picture{1, 4, first}) + *line(Picture{1.25, 4, *second}) + *line(footer, "UTC"));
  using Call = testing::RecordingSeriesTagger::Call;
  // The call names the hidden path, and the folder was still there when the call came, so tagging
  // happens before the move. After the move that path would lead nowhere.
  EXPECT_EQ(tagger.calls(), std::vector<Call>{(Call{started.id, hidden, true})});
  EXPECT_EQ(finished->saved(),
            (SavedSeries{started.id, temporary / finalName, startedAt, 5, 2, first, 16, 16, 1, "stopped", false}));

  // finish has closed the manifest, so a late append is refused with EBADF and no line can land
  // behind the footer.
  EXPECT_EQ(folder->append({2, 4, first}), unexpected(SeriesFolderError::writeFailed(EBADF)));
}

// The three names in the way are a file, a folder with content and an empty folder. The empty one
// matters most for the fallback, since a plain rename may replace an empty folder without an
// error. The first free name is therefore " (4)", reached by both ways of moving.
TEST_F(SeriesFolderTest, TheFinalNameNeverReplacesAnything) {
  for (const bool fallback : {false, true}) {
    SCOPED_TRACE(fallback ? "reserved folder" : "exclusive rename");
    // Each round needs a folder of its own, because the series finished in the first round would
    // occupy " (4)" in the second.
    const testing::TemporaryFolder shots;
    testing::writeFile(shots / finalName, "a file");
    std::filesystem::create_directory(shots / (finalName + " (2)"));
    testing::writeFile(shots / (finalName + " (2)") / "keep.txt", "kept");
    std::filesystem::create_directory(shots / (finalName + " (3)"));
    FaultInjectingFileSystemCalls calls;
    // EINVAL is what a file system without exclusive rename answers. finish then has to claim the
    // name by making an empty folder there and renaming the working folder over it.
    if (fallback) calls.failWhen(FileSystemCallKind::renameExclusive, EINVAL);
    auto folder = SeriesFolder::create(shots.path(), header(), identity, calls);
    ASSERT_TRUE(folder);

    const auto finished = (*folder)->finish({0, 0, startedAt, 0, "stopped", false, 0, 0}, nullptr);

    ASSERT_TRUE(finished) << finished.error().reason();
    EXPECT_EQ(finished->url, shots / (finalName + " (4)"));
    EXPECT_EQ(namesIn(finished->url), std::vector<std::string>{manifestName});
    EXPECT_EQ(testing::readFile(shots / finalName), "a file");
    EXPECT_EQ(testing::readFile(shots / (finalName + " (2)") / "keep.txt"), "kept");
    EXPECT_TRUE(namesIn(shots / (finalName + " (3)")).empty());
    const auto made = calls.calls();
    // A folder made at the final name is the mark of the fallback. Where the exclusive rename
    // works, none may be made, so the result must equal the fallback flag in both rounds.
    const bool reserved = std::ranges::any_of(made, [&](const FileSystemCallRecord& call) {
      return call.kind == FileSystemCallKind::makeDirectory && call.path == finished->url;
    });
    EXPECT_EQ(reserved, fallback);
  }
}

// EEXIST on each exclusive rename means that every name tried is taken, which ends as noFreeName.
// Both a full disk and a used-up quota become diskFull, and any other code such as EXDEV is passed
// on inside writeFailed.
TEST_F(SeriesFolderTest, AFailedMoveLeavesTheFolderHiddenAndComplete) {
  struct Case {
    int error;
    SeriesFolderError expected;
  };
  const Case cases[] = {
      {EEXIST, SeriesFolderError::noFreeName()},
      {ENOSPC, SeriesFolderError::diskFull()},
      {EDQUOT, SeriesFolderError::diskFull()},
      {EXDEV, SeriesFolderError::writeFailed(EXDEV)},
  };
  for (const Case& c : cases) {
    FaultInjectingFileSystemCalls calls;
    const Header started = header();
    const auto folder = create(started, calls);
    const std::string picture = writePicture(*folder, 2);
    // Set only after the picture is written, since placing a picture uses an exclusive rename too
    // and would fail first.
    calls.failWhen(FileSystemCallKind::renameExclusive, c.error);
    const Footer footer{0, 4, startedAt, 1, "stopped", false, 2, 0};

    EXPECT_EQ(folder->finish(footer, nullptr), unexpected(c.expected)) << c.error;

    // The footer is already in the manifest although the move failed, so a later recover has only
    // the move left to do.
    EXPECT_EQ(testing::readFile(folder->url() / manifestName),
              *line(started, "UTC") + *line(Picture{2, 4, picture}) + *line(footer, "UTC"));
    // The one entry is the hidden folder; no half-made final folder may stand beside it.
    EXPECT_EQ(namesIn(temporary.path()).size(), 1U);
    // Cleared so that the count of one entry holds in the next round too.
    std::filesystem::remove_all(folder->url());
  }
}

TEST_F(SeriesFolderTest, AFailedStartLeavesNothingBehind) {
  struct Case {
    FileSystemCallKind call;
    int error;
    SeriesFolderError expected;
  };
  // makeDirectory fails before there is anything to remove. createExclusive fails when the hidden
  // folder already exists and its manifest is being made, so in those rows create has to take the
  // folder away again.
  const Case cases[] = {
      {FileSystemCallKind::makeDirectory, ENOSPC, SeriesFolderError::diskFull()},
      {FileSystemCallKind::makeDirectory, EEXIST, SeriesFolderError::alreadyExists()},
      {FileSystemCallKind::createExclusive, EDQUOT, SeriesFolderError::diskFull()},
      {FileSystemCallKind::createExclusive, EACCES, SeriesFolderError::writeFailed(EACCES)},
  };
  for (const Case& c : cases) {
    FaultInjectingFileSystemCalls calls;
    calls.failNext(c.call, c.error);
    EXPECT_EQ(SeriesFolder::create(temporary.path(), header(), identity, calls), unexpected(c.expected)) << c.error;
    EXPECT_TRUE(namesIn(temporary.path()).empty());
  }
  testing::writeFile(temporary / "file", "");
  // The parent path runs through a regular file, so the folder for the series cannot be made at
  // all. This has a kind of its own, apart from a failure inside a usable folder.
  const auto blocked = SeriesFolder::create(temporary / "file" / "shots", header(), identity);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().kind, SeriesFolderError::Kind::folderUnavailable);
}

// A full disk is reported as the series' own diskFull, while other picture errors keep their cause
// inside SeriesFolderError::picture. A failed write does not end the series: the second write
// works on the same folder, and neither leaves a file behind.
TEST_F(SeriesFolderTest, TellsAFullDiskApartWhenAPictureFails) {
  FaultInjectingFileSystemCalls calls;
  const auto folder = create(header(), calls);
  calls.failNext(FileSystemCallKind::createExclusive, ENOSPC);
  EXPECT_EQ(folder->write(pictureBytes, startedAt, ScreenshotFormat::heic), unexpected(SeriesFolderError::diskFull()));
  calls.failNext(FileSystemCallKind::createExclusive, EACCES);
  EXPECT_EQ(folder->write(pictureBytes, startedAt, ScreenshotFormat::heic),
            unexpected(SeriesFolderError::picture(ShotFileError::folderNotWritable())));
  EXPECT_EQ(namesIn(folder->url()), std::vector<std::string>{manifestName});
}

// What counts is the files on disk, not the manifest's lines. The second folder's manifest holds
// only a header, but its unlisted picture is enough to keep it.
TEST_F(SeriesFolderTest, RemovesAFolderThatHoldsOnlyItsManifest) {
  const auto empty = create(header());
  const auto holding = create(header());
  const std::string picture = writePicture(*holding, 1, false);

  empty->removeEmpty();
  holding->removeEmpty();

  EXPECT_FALSE(std::filesystem::exists(empty->url()));
  EXPECT_EQ(namesIn(holding->url()), (std::vector<std::string>{manifestName, picture}));
}

// A working folder needs the series prefix and must be a real folder: the file C and the link D
// have the prefix but are left out. B is created before A, so the expected order shows that the
// result is sorted. A missing parent gives an empty list, not an error.
TEST_F(SeriesFolderTest, FindsOnlyRealWorkingFolders) {
  for (const char* name : {".my-app-series-B", ".my-app-series-A", "Screenshot Series 2024", ".my-app-shot-A"}) {
    std::filesystem::create_directory(temporary / name);
  }
  testing::writeFile(temporary / ".my-app-series-C", "");
  std::filesystem::create_directory_symlink(temporary / ".my-app-series-A", temporary / ".my-app-series-D");

  EXPECT_EQ(SeriesFolder::unfinished(temporary.path(), identity),
            (std::vector<std::filesystem::path>{temporary / ".my-app-series-A", temporary / ".my-app-series-B"}));
  EXPECT_TRUE(SeriesFolder::unfinished(temporary / "missing", identity).empty());
}

TEST_F(SeriesFolderTest, RepairsAnInterruptedSeries) {
  const Header started = header();
  std::filesystem::path hidden;
  std::string listed;
  std::string unlisted;
  std::string complete;
  {
    // The folder goes out of scope without finish, which leaves it hidden and without a footer, as
    // a killed series would.
    const auto folder = create(started);
    hidden = folder->url();
    listed = writePicture(*folder, 1);
    unlisted = writePicture(*folder, 3, false);
    complete = testing::readFile(hidden / manifestName);
  }
  // The start of the unlisted picture's line, cut inside a key. Recover has to drop these bytes
  // before it adds lines, or the next line would be joined to them.
  appendRaw(hidden / manifestName, "{\"at\":3,\"bytes\":4,\"fi");
  // None of the next four entries may count as a picture: a hidden file, a foreign file, a name
  // without a time, and a link whose name looks right.
  testing::writeFile(hidden / ".my-app-shot-0F8F.heic", "half");
  testing::writeFile(hidden / "notes.txt", "mine");
  testing::writeFile(hidden / "Screenshot undated.heic", "x");
  std::filesystem::create_symlink(hidden / listed, hidden / "Screenshot 2024-03-05 07.08.30.heic");
  const system_clock::time_point now = startedAt + seconds(600);

  const auto repaired = SeriesFolder::recover(hidden, identity, &tagger, now);

  ASSERT_TRUE(repaired) << repaired.error().reason();
  ASSERT_TRUE(*repaired);
  // Worked out from what is on disk: two pictures of 4 bytes make 8, and the later one, named
  // 07.08.12, lies 3 seconds after the start. The end time is the moment of the repair, but the
  // length of 3 seconds is not counted up to it.
  const Footer footer{0, 8, now, 2, "interrupted", true, 3, 0};
  EXPECT_EQ(**repaired, (FinishedSeriesFolder{temporary / finalName, started, footer, listed}));
  // The complete lines stay byte for byte, the cut one is replaced by a full line for the unlisted
  // picture, and the footer follows.
  EXPECT_EQ(testing::readFile(temporary / finalName / manifestName),
            complete + *line(Picture{3, 4, unlisted}) + *line(footer, "UTC"));
  EXPECT_EQ(tagger.calls().size(), 1U);
  EXPECT_EQ(SeriesFolder::unfinished(temporary.path(), identity), std::vector<std::filesystem::path>{});
}

// A series killed while placing a picture leaves its hidden file and, where the file system has no
// exclusive rename, the empty file that reserved the picture's name: failing every removal stands in
// for the kill.
TEST_F(SeriesFolderTest, RepairCarriesNoHiddenOrReservedFileIntoTheFinishedFolder) {
  FaultInjectingFileSystemCalls calls;
  const auto folder = create(header(), calls);
  const std::string listed = writePicture(*folder, 1);
  // With no exclusive rename and no hard links, the write has to reserve the name and then use a
  // plain rename. That fails as well, and the failing unlink keeps it from clearing up.
  calls.failWhen(FileSystemCallKind::renameExclusive, ENOSYS);
  calls.failWhen(FileSystemCallKind::link, EPERM);
  calls.failWhen(FileSystemCallKind::rename, EIO);
  calls.failWhen(FileSystemCallKind::unlink, EIO);
  ASSERT_FALSE(folder->write(pictureBytes, startedAt + seconds(2), ScreenshotFormat::heic));
  // The manifest and the listed picture, plus three files left by the failed write.
  ASSERT_EQ(namesIn(folder->url()).size(), 5U);

  // Recover is not given the failing calls, so its own removals and its move can work.
  const auto repaired = SeriesFolder::recover(folder->url(), identity, nullptr, startedAt + seconds(60));

  ASSERT_TRUE(repaired && *repaired);
  EXPECT_EQ(namesIn(temporary / finalName), (std::vector<std::string>{manifestName, listed}));
  EXPECT_EQ((*repaired)->footer.kept, 1);
}

// The order has to be: the picture's bytes, its rename, its folder entry, then the manifest. After
// a power loss a manifest flushed last names only pictures whose bytes and names had already been
// flushed.
TEST_F(SeriesFolderTest, EveryPictureAndItsNameAreFlushedBeforeTheManifestsLastFlush) {
  FaultInjectingFileSystemCalls calls;
  const auto folder = create(header(), calls);
  const std::filesystem::path url = folder->url();
  const std::string picture = writePicture(*folder, 1);
  ASSERT_TRUE(folder->finish({0, 4, startedAt + seconds(2), 1, "userStopped", false, 1, 0}, nullptr));

  const std::vector<FileSystemCallRecord> made = calls.calls();
  // Finds the rename that gave the picture its visible name. Its source path is the hidden name
  // under which the bytes were flushed, so the search for that flush uses placedAt->path.
  const auto placedAt = std::ranges::find_if(made, [&](const FileSystemCallRecord& call) {
    return call.kind == FileSystemCallKind::renameExclusive && call.target == url / picture;
  });
  ASSERT_NE(placedAt, made.end());
  const std::ptrdiff_t placed = placedAt - made.begin();
  const std::ptrdiff_t pictureFlushed = testing::callIndex(made, {FileSystemCallKind::syncFile, placedAt->path, {}});
  const std::ptrdiff_t nameFlushed = testing::callIndex(made, {FileSystemCallKind::syncFolder, url, {}});
  // Searched from the back, because the manifest may be flushed several times and only the last
  // flush covers the footer.
  const auto manifestFlushed = std::ranges::find_if(made.rbegin(), made.rend(), [&](const FileSystemCallRecord& call) {
    return call.kind == FileSystemCallKind::syncFile && call.path == url / manifestName;
  });
  ASSERT_NE(manifestFlushed, made.rend());
  EXPECT_LE(0, pictureFlushed);
  EXPECT_LT(pictureFlushed, placed);
  EXPECT_LT(placed, nameFlushed);
  // Turns the reverse position into an index from the front: for a match at the last of 10 calls,
  // 10 - 0 - 1 gives 9.
  EXPECT_LT(nameFlushed, made.rend() - manifestFlushed - 1);
}

TEST_F(SeriesFolderTest, RepairKeepsAFooterThatWasWritten) {
  FaultInjectingFileSystemCalls calls;
  const Header started = header();
  const auto folder = create(started, calls);
  const std::string picture = writePicture(*folder, 2);
  // The next exclusive rename is the one in finish, as the picture is already placed. The footer
  // is written by then, so only the move is missing.
  calls.failNext(FileSystemCallKind::renameExclusive, EIO);
  const Footer footer{1, 4, startedAt + seconds(9), 1, "windowGone", false, 9, 3};
  ASSERT_FALSE(folder->finish(footer, nullptr));
  const std::string written = testing::readFile(folder->url() / manifestName);

  const auto repaired = SeriesFolder::recover(folder->url(), identity, nullptr, startedAt + seconds(99));

  ASSERT_TRUE(repaired && *repaired);
  // The footer keeps its reason, its end at 9 seconds and recovered as false, although the repair
  // runs at 99 seconds. Recover only completes the move and leaves the manifest's bytes alone.
  EXPECT_EQ(**repaired, (FinishedSeriesFolder{temporary / finalName, started, footer, picture}));
  EXPECT_EQ(testing::readFile(temporary / finalName / manifestName), written);
}

// Recover has two ways to decline. A valid series without pictures but with a foreign file gives
// success with no value. A folder without a manifest, or with one that does not begin with a
// header, gives notASeries. In each case the folder stays where it is.
TEST_F(SeriesFolderTest, RepairLeavesFoldersItCannotUse) {
  const auto withNotes = create(header());
  testing::writeFile(withNotes->url() / "notes.txt", "mine");
  std::filesystem::create_directory(temporary / ".my-app-series-none");
  std::filesystem::create_directory(temporary / ".my-app-series-garbage");
  testing::writeFile(temporary / ".my-app-series-garbage" / manifestName, "{\"kept\":1}\n");
  const auto now = startedAt + seconds(1);

  const auto untouched = SeriesFolder::recover(withNotes->url(), identity, nullptr, now);
  EXPECT_TRUE(untouched && !*untouched);
  EXPECT_EQ(namesIn(withNotes->url()), (std::vector<std::string>{manifestName, "notes.txt"}));
  for (const char* name : {".my-app-series-none", ".my-app-series-garbage"}) {
    EXPECT_EQ(SeriesFolder::recover(temporary / name, identity, nullptr, now),
              unexpected(SeriesFolderError::notASeries()));
    EXPECT_TRUE(std::filesystem::exists(temporary / name));
  }
}

// A folder with nothing but its header line holds nothing worth finishing, so recover removes it
// and reports success with no value.
TEST_F(SeriesFolderTest, RepairRemovesAFolderLeftWhileStarting) {
  std::filesystem::path hidden;
  {
    const auto folder = create(header());
    hidden = folder->url();
  }
  const auto removed = SeriesFolder::recover(hidden, identity, nullptr, startedAt);

  EXPECT_TRUE(removed && !*removed);
  EXPECT_FALSE(std::filesystem::exists(hidden));
}

TEST_F(SeriesFolderTest, ReadsTheCaptureTimeFromAPictureName) {
  // 1 May 2024, 13:45:07 UTC.
  const system_clock::time_point may{seconds(1'714'571'107)};
  struct Case {
    const char* name;
    std::optional<system_clock::time_point> date;
  };
  // A " (2)" suffix does not change the time. Text of the right shape is not enough: month 13 and
  // 30 February must give nothing instead of rolling over to another date.
  const Case cases[] = {
      {"Screenshot 2024-05-01 13.45.07 (2).heic", may},      {"Screenshot 2024-05-01 13.45.07.heic", may},
      {"Screenshot 2024-05-01.heic", std::nullopt},          {"Screenshot 2024-13-01 10.00.00.heic", std::nullopt},
      {"Screenshot 2024-02-30 10.00.00.heic", std::nullopt}, {"Screenshot 2024-05-01 13.45.xx.heic", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SeriesFolder::pictureDate(c.name, "UTC", std::nullopt), c.date) << c.name;
  // Half past one at the end of summer time in London happens at 00:30 and at 01:30 UTC; half past one
  // at its start does not happen at all.
  const system_clock::time_point first{seconds(1'729'989'000)};
  // One hour after first: 01:30 in summer time is 00:30 UTC, and 01:30 in winter time is 01:30
  // UTC.
  const system_clock::time_point second{seconds(1'729'992'600)};
  const std::string repeated = "Screenshot 2024-10-27 01.30.00.heic";
  // Without a modification date the earlier of the two instants is taken.
  EXPECT_EQ(SeriesFolder::pictureDate(repeated, "Europe/London", std::nullopt), first);
  EXPECT_EQ(SeriesFolder::pictureDate(repeated, "Europe/London", second + seconds(5)), second);
  EXPECT_EQ(SeriesFolder::pictureDate(repeated, "Europe/London", first - seconds(5)), first);
  // 1800 seconds is exactly halfway between the two instants, and the earlier one wins.
  EXPECT_EQ(SeriesFolder::pictureDate(repeated, "Europe/London", first + seconds(1800)), first);
  // A modification date held at either end of the clock still picks an instant.
  EXPECT_EQ(SeriesFolder::pictureDate(repeated, "Europe/London", system_clock::time_point::min()), first);
  EXPECT_EQ(SeriesFolder::pictureDate(repeated, "Europe/London", system_clock::time_point::max()), second);
  EXPECT_EQ(SeriesFolder::pictureDate("Screenshot 2024-03-31 01.30.00.heic", "Europe/London", std::nullopt),
            std::nullopt);
}

TEST_F(SeriesFolderTest, RepairPlacesARepeatedWallTimeByTheFilesDate) {
  // The series started at 01:10 UTC, in the second of the two one-o'clock hours of that night.
  const Header started = header("Europe/London", system_clock::time_point(seconds(1'729'991'400)));
  std::filesystem::path hidden;
  {
    const auto folder = create(started);
    hidden = folder->url();
  }
  const std::string name = "Screenshot 2024-10-27 01.30.00.heic";
  testing::writeFile(hidden / name, "heic");
  // Set after the file is written, since writing sets the date anew. It is one second after
  // 01:30:00 UTC, the later of the two instants the name can mean.
  setModificationTime(hidden / name, system_clock::time_point(seconds(1'729'992'601)));

  const auto repaired = SeriesFolder::recover(hidden, identity, nullptr, started.startedAt + seconds(3600));

  ASSERT_TRUE(repaired && *repaired);
  // 1'729'992'600 less the start at 1'729'991'400 is 1200. The earlier instant would lie 2400
  // seconds before the series began.
  EXPECT_EQ((*repaired)->footer.seconds, 1200);
  EXPECT_EQ((*repaired)->url, temporary / "Screenshot Series 2024-10-27 01.10.00");
}

}  // namespace
}  // namespace quorvel
