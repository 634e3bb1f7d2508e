/*
 * Runs the shot file writer in a temporary folder, with file system calls that are recorded and
 * can be made to fail. A write puts the bytes in a hidden file, flushes it, and places it under a
 * dated name by one of several placements, then flushes the folder. A taken name moves the counter
 * on, an unsupported placement moves on to the next one, and other errors end the write. The tests
 * compare the returned path or error with what is left in the folder, where hidden files count
 * too.
 */
#include "CaptureBar/Shots/ShotFileWriter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "CaptureBar/Shots/FixedShotsFolder.h"
#include "QuorvelCore/CallOrder.h"
#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

using Placement = ShotFileWriter::Placement;
using std::chrono::system_clock;

// 4 March 2026, 04:06:07 UTC: 05:06:07 in Berlin, where winter time is an hour ahead.
const system_clock::time_point marchMorning{std::chrono::seconds(1'772'597'167)};
// 4 July 2026, 04:06:07 UTC: 06:06:07 in Berlin's summer time.
const system_clock::time_point julyMorning{std::chrono::seconds(1'783'137'967)};
// The name for marchMorning in Berlin as png with counter 1, which carries no suffix.
const std::string marchName = "Screenshot 2026-03-04 05.06.07.png";

const std::vector<Placement> allPlacements(ShotFileWriter::allPlacements.begin(), ShotFileWriter::allPlacements.end());

// Keeps one writer whose public fields the tests replace to steer a single write: placements,
// folder, zone or the hidden write. Members are initialised in declaration order, so the folder
// and the recorded calls have to stand before the writer that uses them.
class ShotFileWriterTest : public ::testing::Test {
 protected:
  Expected<std::filesystem::path, ShotFileError> write(ScreenshotFormat format = ScreenshotFormat::png,
                                                       system_clock::time_point capturedAt = marchMorning) {
    return writer.write(bytes, capturedAt, format);
  }

  // Every name in the screenshots folder, sorted; hidden working files would show as well.
  std::vector<std::string> namesInFolder() const { return testing::namesIn(folder); }

  // Keeps the order in which the calls were made, so the last match is the latest attempt.
  std::vector<FileSystemCallRecord> callsOf(FileSystemCallKind kind) const {
    std::vector<FileSystemCallRecord> matching;
    for (const FileSystemCallRecord& call : calls.calls()) {
      if (call.kind == kind) matching.push_back(call);
    }
    return matching;
  }

  testing::TemporaryFolder temporary;
  // Neither level exists at the start; the writer makes both, and a test that needs an older file
  // there has to create them itself.
  const std::filesystem::path folder = temporary / "Pictures" / "Screenshots";
  const std::vector<std::uint8_t> bytes{'p', 'i', 'x'};
  FaultInjectingFileSystemCalls calls;
  ShotFileWriter writer{std::make_shared<FixedShotsFolder>(folder),
                        ProductIdentity{"My App", "org.example.my"},
                        "Europe/Berlin",
                        allPlacements,
                        ShotFileWriter::writingWithoutOverwriting(calls),
                        calls};
};

// Counters of 1 and below give the plain name, so 0 and -4 look like 1. The date is taken in the
// zone as well: 04:06:07 UTC on 4 March is 23:06:07 on 3 March in New York. An unknown zone falls
// back to UTC.
TEST(ShotFileName, DatesTheNameInTheZoneAndAddsTheCounterFromTwo) {
  struct Case {
    system_clock::time_point capturedAt;
    std::string zone;
    ScreenshotFormat format;
    std::int64_t counter;
    std::string name;
  };
  const Case cases[] = {
      {marchMorning, "Europe/Berlin", ScreenshotFormat::png, 1, "Screenshot 2026-03-04 05.06.07.png"},
      {marchMorning, "Europe/Berlin", ScreenshotFormat::heic, 2, "Screenshot 2026-03-04 05.06.07 (2).heic"},
      {marchMorning, "Europe/Berlin", ScreenshotFormat::jpeg, 9999, "Screenshot 2026-03-04 05.06.07 (9999).jpg"},
      {marchMorning, "Europe/Berlin", ScreenshotFormat::png, 0, "Screenshot 2026-03-04 05.06.07.png"},
      {marchMorning, "Europe/Berlin", ScreenshotFormat::png, -4, "Screenshot 2026-03-04 05.06.07.png"},
      {julyMorning, "Europe/Berlin", ScreenshotFormat::png, 1, "Screenshot 2026-07-04 06.06.07.png"},
      {marchMorning, "America/New_York", ScreenshotFormat::png, 1, "Screenshot 2026-03-03 23.06.07.png"},
      {marchMorning, "UTC", ScreenshotFormat::png, 1, "Screenshot 2026-03-04 04.06.07.png"},
      {marchMorning, "No/Such_Zone", ScreenshotFormat::png, 1, "Screenshot 2026-03-04 04.06.07.png"},
      {system_clock::time_point{}, "UTC", ScreenshotFormat::png, 1, "Screenshot 1970-01-01 00.00.00.png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShotFileWriter::fileName(c.capturedAt, c.zone, c.format, c.counter), c.name)
        << c.zone << " " << c.counter;
  }
}

TEST_F(ShotFileWriterTest, WritesUnderTheDatedNameAndCountsUpPastTakenNames) {
  // The older file has to be there before the first write, which would otherwise create the folder
  // itself and take the plain name.
  std::filesystem::create_directories(folder);
  testing::writeFile(folder / marchName, "older");

  const auto second = write();
  const auto third = write();

  ASSERT_TRUE(second.has_value());
  ASSERT_TRUE(third.has_value());
  // Counter 1 is held by the older file, so the two writes get 2 and 3, and the older content
  // survives.
  EXPECT_EQ(*second, folder / "Screenshot 2026-03-04 05.06.07 (2).png");
  EXPECT_EQ(*third, folder / "Screenshot 2026-03-04 05.06.07 (3).png");
  EXPECT_EQ(testing::readFile(folder / marchName), "older");
  EXPECT_EQ(testing::readFile(*third), "pix");
  // A space sorts before a full stop, so the counted names come ahead of the plain one.
  EXPECT_EQ(namesInFolder(), (std::vector<std::string>{"Screenshot 2026-03-04 05.06.07 (2).png",
                                                       "Screenshot 2026-03-04 05.06.07 (3).png", marchName}));
}

// Placed before it is flushed, a picture can be empty under its final name after a power cut.
TEST_F(ShotFileWriterTest, FlushesThePictureBeforePlacingItAndItsFolderAfter) {
  for (const Placement placement : allPlacements) {
    SCOPED_TRACE(static_cast<int>(placement));
    // With a single placement there is no fallback, so the order is proved for each one by itself.
    writer.placements = {placement};
    // The call record grows over the rounds; this marks where the calls of the current round
    // begin.
    const std::size_t before = calls.calls().size();
    const auto written = write();
    ASSERT_TRUE(written) << written.error().reason();
    const std::vector<FileSystemCallRecord> all = calls.calls();
    const std::vector<FileSystemCallRecord> made(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    // The placing call is the one that moves or links another path onto the returned name. Calls
    // recorded without a source path are passed over.
    const auto placedAt = std::ranges::find_if(
        made, [&](const FileSystemCallRecord& call) { return call.target == *written && !call.path.empty(); });
    ASSERT_NE(placedAt, made.end());
    const std::ptrdiff_t placed = placedAt - made.begin();
    // The source of the placing call is the hidden file, and that is the file whose flush is
    // looked up.
    const std::ptrdiff_t pictureFlushed = testing::callIndex(made, {FileSystemCallKind::syncFile, placedAt->path, {}});
    // Without this check a negative index would pass the comparison below.
    EXPECT_LE(0, pictureFlushed);
    EXPECT_LT(pictureFlushed, placed);
    EXPECT_LT(placed, testing::callIndex(made, {FileSystemCallKind::syncFolder, folder, {}}));
  }
}

TEST_F(ShotFileWriterTest, AFailedFlushLeavesNoPicture) {
  // The flush comes after the bytes are written to the hidden file, so this also shows that the
  // hidden file is removed.
  calls.failNext(FileSystemCallKind::syncFile, EIO);
  EXPECT_FALSE(write());
  EXPECT_TRUE(namesInFolder().empty());
}

TEST_F(ShotFileWriterTest, AJpegPictureEndsInJpgInItsHiddenAndItsFinalName) {
  const auto written = write(ScreenshotFormat::jpeg);

  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(written->filename(), "Screenshot 2026-03-04 05.06.07.jpg");
  // The first placement succeeds, so a single exclusive rename is recorded, and its source is the
  // hidden name.
  const auto renames = callsOf(FileSystemCallKind::renameExclusive);
  ASSERT_EQ(renames.size(), 1U);
  const std::string hidden = renames[0].path.filename().string();
  // The name is made of 13 characters of prefix from the product name, 36 of UUID text and 4 of
  // extension, 53 in all.
  ASSERT_EQ(hidden.size(), std::string(".my-app-shot-").size() + 36 + 4) << hidden;
  EXPECT_TRUE(hidden.starts_with(".my-app-shot-")) << hidden;
  EXPECT_TRUE(hidden.ends_with(".jpg")) << hidden;
  // Skips the 13 characters of the prefix and takes the UUID, whose hex letters are expected in
  // upper case.
  const std::string uuid = hidden.substr(13, 36);
  EXPECT_TRUE(std::ranges::none_of(uuid, [](char c) { return c >= 'a' && c <= 'z'; })) << uuid;
}

// An error that means the placement is not usable here changes the placement and leaves the
// counter alone. With EINVAL from the exclusive rename the link places the file; if the link fails
// too, with EPERM or EMLINK, the last placement ends in a plain rename.
TEST_F(ShotFileWriterTest, FallsBackToTheNextPlacementForTheSameName) {
  struct Case {
    int renameError;
    std::optional<int> linkError;
    FileSystemCallKind placedBy;
  };
  const Case cases[] = {
      {EINVAL, std::nullopt, FileSystemCallKind::link},
      {ENOSYS, std::nullopt, FileSystemCallKind::link},
      {ENOTSUP, EPERM, FileSystemCallKind::rename},
      {EINVAL, EMLINK, FileSystemCallKind::rename},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case keeps the plain name free, so a counted name would mean the
    // fallback had used up a counter.
    testing::TemporaryFolder scratch;
    FaultInjectingFileSystemCalls faulty;
    faulty.failWhen(FileSystemCallKind::renameExclusive, c.renameError);
    if (c.linkError) faulty.failWhen(FileSystemCallKind::link, *c.linkError);
    const ShotFileWriter fallingBack(std::make_shared<FixedShotsFolder>(scratch.path()), writer.identity,
                                     "Europe/Berlin", allPlacements, ShotFileWriter::writingWithoutOverwriting(faulty),
                                     faulty);

    const auto written = fallingBack.write(bytes, marchMorning, ScreenshotFormat::png);

    ASSERT_TRUE(written.has_value()) << c.renameError;
    EXPECT_EQ(*written, scratch / marchName);
    EXPECT_EQ(testing::readFile(*written), "pix");
    // The returned path looks the same for each placement, so the recorded calls have to show
    // which one produced it.
    EXPECT_TRUE(std::ranges::any_of(faulty.calls(), [&](const FileSystemCallRecord& call) {
      return call.kind == c.placedBy && call.target == scratch / marchName;
    })) << c.renameError;
    // A hard link leaves its source name in place, so a single entry proves that the hidden name
    // was removed afterwards.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), std::filesystem::directory_iterator()),
              1)
        << c.renameError;
  }
}

// These errors end the write at once, although the cases with all placements still have others to
// try. The meaning can depend on the step: EPERM from the plain rename reports an unwritable
// folder, while EPERM from a link in the fallback test only moves on to the next placement.
TEST_F(ShotFileWriterTest, MapsEachErrnoAndLeavesNothingBehind) {
  struct Case {
    FileSystemCallKind failing;
    int error;
    std::vector<Placement> placements;
    ShotFileError expected;
  };
  const Case cases[] = {
      {FileSystemCallKind::renameExclusive, ENOSPC, allPlacements, ShotFileError::diskFull()},
      {FileSystemCallKind::renameExclusive, EDQUOT, allPlacements, ShotFileError::diskFull()},
      {FileSystemCallKind::renameExclusive, EROFS, allPlacements, ShotFileError::folderNotWritable()},
      {FileSystemCallKind::renameExclusive, EACCES, allPlacements, ShotFileError::folderNotWritable()},
      {FileSystemCallKind::renameExclusive, EIO, allPlacements, ShotFileError::writeFailed(EIO)},
      {FileSystemCallKind::link, ENOSPC, {Placement::link}, ShotFileError::diskFull()},
      // The plain rename onto the reserved name fails: the reserved empty file goes too.
      {FileSystemCallKind::rename, EIO, {Placement::exclusiveCreate}, ShotFileError::writeFailed(EIO)},
      {FileSystemCallKind::rename, EPERM, {Placement::exclusiveCreate}, ShotFileError::folderNotWritable()},
      {FileSystemCallKind::rename, EXDEV, {Placement::exclusiveCreate}, ShotFileError::writeFailed(EXDEV)},
  };
  for (const Case& c : cases) {
    // The faults persist until cleared, so the previous case would otherwise still fail its own
    // call.
    calls.clearFaults();
    calls.failWhen(c.failing, c.error);
    writer.placements = c.placements;

    EXPECT_EQ(write(), unexpected(c.expected)) << c.error;
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{}) << c.error;
  }
}

TEST_F(ShotFileWriterTest, AFailingHiddenWriteIsMappedAndRemoved) {
  struct Case {
    std::error_code error;
    ShotFileError expected;
  };
  // The first two carry errno values in different categories and are mapped alike. The stream
  // error has the value 1 in another category; read as an errno it would be EPERM and give an
  // unwritable folder, so the category has to count.
  const Case cases[] = {
      {std::error_code(ENOSPC, std::generic_category()), ShotFileError::diskFull()},
      {std::error_code(EACCES, std::system_category()), ShotFileError::folderNotWritable()},
      {std::make_error_code(std::io_errc::stream), ShotFileError::writeFailed(1)},
  };
  for (const Case& c : cases) {
    writer.writesHidden = [&](ShotFileWriter::Bytes data,
                              const std::filesystem::path& path) -> Expected<void, std::error_code> {
      // Really creates the hidden file before reporting the error, so there is something to
      // remove.
      testing::writeFile(path, std::string(data.begin(), data.end()));
      return unexpected(c.error);
    };

    EXPECT_EQ(write(), unexpected(c.expected)) << c.error.message();
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{}) << c.error.message();
  }
}

// An empty list and a list whose placements all turn out unusable end the same way: the result is
// ENOTSUP, not the EPERM that the link returned last.
TEST_F(ShotFileWriterTest, WithoutAnyUsablePlacementTheWriteFailsWithENOTSUP) {
  writer.placements = {};
  EXPECT_EQ(write(), unexpected(ShotFileError::writeFailed(ENOTSUP)));
  EXPECT_EQ(namesInFolder(), std::vector<std::string>{});

  writer.placements = {Placement::exclusiveRename, Placement::link};
  calls.failWhen(FileSystemCallKind::renameExclusive, ENOTSUP);
  calls.failWhen(FileSystemCallKind::link, EPERM);
  EXPECT_EQ(write(), unexpected(ShotFileError::writeFailed(ENOTSUP)));
  EXPECT_EQ(namesInFolder(), std::vector<std::string>{});
}

TEST_F(ShotFileWriterTest, WhenEveryNameOfTheSecondIsTakenThereIsNoFreeName) {
  // EEXIST means the name is taken, so the writer stays with the exclusive rename and raises the
  // counter instead of trying the next placement.
  calls.failWhen(FileSystemCallKind::renameExclusive, EEXIST);

  EXPECT_EQ(write(), unexpected(ShotFileError::noFreeName()));

  const auto attempts = callsOf(FileSystemCallKind::renameExclusive);
  // Counters 1 to 9999 are each tried once, and the last one bounds the search.
  ASSERT_EQ(attempts.size(), 9999U);
  EXPECT_EQ(attempts.back().target.filename(), "Screenshot 2026-03-04 05.06.07 (9999).png");
  EXPECT_EQ(namesInFolder(), std::vector<std::string>{});
}

TEST_F(ShotFileWriterTest, CreatesMissingFoldersAndReportsWhyItCouldNot) {
  ASSERT_TRUE(write().has_value());
  EXPECT_EQ(namesInFolder(), std::vector<std::string>{marchName});

  struct Case {
    int error;
    ShotFileError expected;
  };
  const Case cases[] = {
      {EACCES, ShotFileError::folderNotWritable()},
      {EROFS, ShotFileError::folderNotWritable()},
      // A full disk met while making the folder is the folder's failure, not the file's.
      {ENOSPC, ShotFileError::folderUnavailable(ENOSPC)},
  };
  for (const Case& c : cases) {
    calls.clearFaults();
    calls.failWhen(FileSystemCallKind::makeDirectory, c.error);
    // This folder does not exist and its creation fails each time, so each case reaches the
    // failing call again.
    writer.folder = std::make_shared<FixedShotsFolder>(temporary / "Elsewhere");
    EXPECT_EQ(write(), unexpected(c.expected)) << c.error;
  }
  calls.clearFaults();

  // A file stands where the folder should be, which gives ENOTDIR without an injected fault.
  testing::writeFile(temporary / "Plain", "not a folder");
  writer.folder = std::make_shared<FixedShotsFolder>(temporary / "Plain");
  EXPECT_EQ(write(), unexpected(ShotFileError::folderUnavailable(ENOTDIR)));

  // A relative folder is refused with EINVAL, so the result does not hang on the working
  // directory.
  writer.folder = std::make_shared<FixedShotsFolder>("relative/Screenshots");
  EXPECT_EQ(write(), unexpected(ShotFileError::folderUnavailable(EINVAL)));
}

// Sets TZ for one scope, as a person changing the computer's zone would.
class ZoneOfTheComputer {
 public:
  explicit ZoneOfTheComputer(const char* zone) {
    if (const char* before = ::getenv("TZ")) before_ = before;
    ::setenv("TZ", zone, 1);
  }
  void change(const char* zone) { ::setenv("TZ", zone, 1); }
  // Puts back the earlier value, or removes the variable if there was none, so that later tests in
  // the same process do not run in this zone.
  ~ZoneOfTheComputer() {
    if (before_) {
      ::setenv("TZ", before_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
  }

 private:
  // Empty when TZ was not set, which differs from TZ set to an empty text.
  std::optional<std::string> before_;
};

TEST_F(ShotFileWriterTest, WithoutAZoneNamesFollowTheComputersZoneAtEachWrite) {
  // With no fixed zone the writer has to look the zone up at each write; a zone remembered from
  // the first would date both files in Tokyo. The same 04:06:07 UTC is 13:06:07 there, nine hours
  // ahead, and 23:06:07 on the day before in New York, five hours behind.
  writer.timeZone = std::nullopt;
  ZoneOfTheComputer zone("Asia/Tokyo");
  const auto inTokyo = write();
  zone.change("America/New_York");
  const auto inNewYork = write();

  ASSERT_TRUE(inTokyo.has_value());
  ASSERT_TRUE(inNewYork.has_value());
  EXPECT_EQ(inTokyo->filename(), "Screenshot 2026-03-04 13.06.07.png");
  EXPECT_EQ(inNewYork->filename(), "Screenshot 2026-03-03 23.06.07.png");
}

TEST(ShotFileError, MapsErrnoByItsName) {
  struct Case {
    int error;
    ShotFileError expected;
  };
  const Case cases[] = {
      {EPERM, ShotFileError::folderNotWritable()},  {EACCES, ShotFileError::folderNotWritable()},
      {EROFS, ShotFileError::folderNotWritable()},  {ENOSPC, ShotFileError::diskFull()},
      {EDQUOT, ShotFileError::diskFull()},          {EIO, ShotFileError::writeFailed(EIO)},
      {ENOENT, ShotFileError::writeFailed(ENOENT)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShotFileError::fromPosixCode(c.error), c.expected) << c.error;
    // An error code of the generic category has to give the same result as the bare errno value.
    EXPECT_EQ(ShotFileError::fromWriting(std::error_code(c.error, std::generic_category())), c.expected) << c.error;
  }
  EXPECT_NE(ShotFileError::writeFailed(EIO).reason().find("error 5"), std::string::npos);
  // The same code in two kinds of error stays distinct, so callers can tell a file failure from a
  // folder failure.
  EXPECT_NE(ShotFileError::writeFailed(1), ShotFileError::folderUnavailable(1));
}

}  // namespace
}  // namespace quorvel
