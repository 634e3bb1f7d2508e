/*
 * Pins down the manifest's text format from both ends. The writer's lines are compared byte for
 * byte with literals, and the reader is given whole, cut and damaged manifests, some built with
 * the writer and some kept as case folders. The header, picture and footer helpers hold one
 * consistent sample series that most tests build on. The last test gives the same text to the
 * library's separate summary parser, so a change of format that only one of the readers follows
 * fails here.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "CaptureBar/Series/SeriesManifest.h"
#include "CaptureBar/Series/SeriesManifestReader.h"
#include "LibraryIndex/Items/SeriesManifestSummary.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "SampleShots.h"
#include "Support/CaseFolders.h"
#include "Support/TestFolders.h"

namespace quorvel {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;
using namespace SeriesManifest;

const Uuid seriesID = *Uuid::parse("0F8FAD5B-D9CB-469F-A165-70867728950E");
// 2024-01-15 09:20:30.123 UTC, in winter.
const system_clock::time_point manifestStartedAt{milliseconds(1'705'310'430'123)};

// The height of 900 comes before the width of 1440 in this list, the same order as the keys in the
// written line.
Header header(std::string timeZone = "Europe/Berlin") {
  return {seriesID, 3, 86400, 900, 1440, 1, manifestStartedAt, Target::window, std::move(timeZone)};
}

// The names use Berlin time: the start at 10:20:30.123 plus 1.5 seconds falls in second 31, and
// plus 4 seconds in second 34.
const Picture firstPicture{1.5, 2048, "Screenshot 2024-01-15 10.20.31.heic"};
const Picture secondPicture{4, 1024, "Screenshot 2024-01-15 10.20.34.heic"};

// Agrees with the pictures above: 2 kept and 2048 + 1024 = 3072 bytes. The end is 570.25 seconds
// after the start, so 09:20:30.123 becomes 09:30:00.373 UTC.
Footer footer(std::string reason = "stopped") {
  return {2, 3072, manifestStartedAt + milliseconds(570'250), 2, std::move(reason), false, 570.25, 7};
}

// The zone goes in twice for the header: once as the name stored in it, and once as the zone in
// which line writes the times.
std::string manifest(const std::string& zone = "Europe/Berlin") {
  return *line(header(zone), zone) + *line(firstPicture) + *line(secondPicture) + *line(footer(), zone);
}

// Sets TZ for one test, so that "the computer's zone" is known.
class ComputerZone {
 public:
  explicit ComputerZone(const char* zone) {
    // Copied into a string at once, because the setenv that follows may invalidate the pointer
    // from getenv.
    if (const char* old = ::getenv("TZ")) previous_ = old;
    ::setenv("TZ", zone, 1);
  }
  // TZ belongs to the whole process, so it has to be put back for later tests. If it was not set
  // before, it is removed and not left empty, since an empty TZ means UTC and not the computer's
  // own zone.
  ~ComputerZone() {
    if (previous_) {
      ::setenv("TZ", previous_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
  }

 private:
  // Empty when TZ was not set at all, which is different from being set to an empty string.
  std::optional<std::string> previous_;
};

// The literals fix what a plain parse would not notice: keys in alphabetical order, three digits
// of milliseconds, the offset of the zone or "Z" for UTC, and a line feed at the end. In the New
// York line, 09:46:40 UTC is written as 05:46:40 with -04:00, and a length of zero stays "0.0".
TEST(SeriesManifestTest, WritesEachLineByteForByteInTheSeriesZone) {
  EXPECT_EQ(*line(header(), "Europe/Berlin"),
            "{\"id\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\",\"interval\":3,\"longestSeconds\":86400,"
            "\"pixelHeight\":900,\"pixelWidth\":1440,\"series\":1,\"startedAt\":\"2024-01-15T10:20:30.123+01:00\","
            "\"target\":\"window\",\"timeZone\":\"Europe/Berlin\"}\n");
  EXPECT_EQ(*line(firstPicture), "{\"at\":1.5,\"bytes\":2048,\"file\":\"Screenshot 2024-01-15 10.20.31.heic\"}\n");
  EXPECT_EQ(*line(footer(), "UTC"),
            "{\"behind\":2,\"bytes\":3072,\"endedAt\":\"2024-01-15T09:30:00.373Z\",\"kept\":2,\"reason\":\"stopped\","
            "\"recovered\":false,\"seconds\":570.25,\"unchanged\":7}\n");
  // West of UTC, and in summer time.
  const system_clock::time_point july{milliseconds(1'720'000'000'000)};
  EXPECT_EQ(*line(Footer{0, 0, july, 1, "quit", true, 0, 0}, "America/New_York"),
            "{\"behind\":0,\"bytes\":0,\"endedAt\":\"2024-07-03T05:46:40.000-04:00\",\"kept\":1,\"reason\":\"quit\","
            "\"recovered\":true,\"seconds\":0.0,\"unchanged\":0}\n");
}

// JSON has no NaN or infinity, and its text must be valid UTF-8, which the bytes ff fe are not.
// line answers with nothing in these cases, so a caller has to check before using the result; the
// sample values elsewhere are known to fit.
TEST(SeriesManifestTest, GivesNoLineForAValueJsonCannotHold) {
  EXPECT_EQ(line(Picture{std::numeric_limits<double>::quiet_NaN(), 1, "a.heic"}), std::nullopt);
  EXPECT_EQ(line(Picture{1, 1, "\xff\xfe.heic"}), std::nullopt);
  Footer endless = footer();
  endless.seconds = std::numeric_limits<double>::infinity();
  EXPECT_EQ(line(endless, "UTC"), std::nullopt);
}

TEST(SeriesManifestTest, AZoneUnknownToTheComputerMeansItsCurrentZone) {
  // Has to exist before zone() is asked and stay until the end of the test, since the fallback
  // reads the computer's current zone.
  const ComputerZone tokyo("Asia/Tokyo");
  const Header lost = header("Nowhere/Atlantis");

  EXPECT_EQ(lost.zone(), "Asia/Tokyo");
  EXPECT_EQ(header("Europe/Berlin").zone(), "Europe/Berlin");
  // The times use the fallback zone, 09:20:30 UTC plus 9 hours, but the timeZone key keeps the
  // unknown name, so the original choice is not lost.
  const std::string written = *line(lost, lost.zone());
  EXPECT_NE(written.find("\"startedAt\":\"2024-01-15T18:20:30.123+09:00\""), std::string::npos) << written;
  EXPECT_NE(written.find("\"timeZone\":\"Nowhere/Atlantis\""), std::string::npos) << written;
}

// The product name "My App" becomes "my-app" in the file name. Target names match exactly, so
// "Display" with a capital is not accepted.
TEST(SeriesManifestTest, NamesTheFileAndTheTargetKinds) {
  EXPECT_EQ(fileName(identity), ".my-app-series.jsonl");
  EXPECT_EQ(targetOf(AreaTarget{}), Target::area);
  EXPECT_EQ(targetOf(WindowTarget{WindowID{4}}), Target::window);
  EXPECT_EQ(targetOf(DisplayTarget{}), Target::display);
  EXPECT_EQ(targetFromString("display"), Target::display);
  EXPECT_EQ(targetFromString("Display"), std::nullopt);
}

// Header times have to survive to the millisecond for the values to be equal. The text ends with a
// line feed, so completeLength covers all of it and no line counts as cut.
TEST(SeriesManifestReaderTest, ReadsAWholeManifestBackToEqualValues) {
  const std::string bytes = manifest();

  const auto contents = SeriesManifestReader::read(bytes);

  ASSERT_TRUE(contents);
  EXPECT_EQ(contents->header, header());
  EXPECT_EQ(contents->pictures, (std::vector<Picture>{firstPicture, secondPicture}));
  EXPECT_EQ(contents->footer, footer());
  EXPECT_EQ(contents->completeLength, static_cast<std::int64_t>(bytes.size()));
  EXPECT_FALSE(contents->hasCutLine);
}

// completeLength counts the bytes up to and including the last line feed, which is where a repair
// can cut the file and write on. Whatever follows is reported as a cut line and not parsed, even
// when just the line feed is missing.
TEST(SeriesManifestReaderTest, ReportsACutLastLineAndIgnoresIt) {
  const std::string complete = *line(header(), "UTC") + *line(firstPicture) + *line(secondPicture);
  const std::string end = *line(footer(), "UTC");
  const std::string bytes = complete + end.substr(0, end.size() / 2);

  const auto contents = SeriesManifestReader::read(bytes);

  ASSERT_TRUE(contents);
  EXPECT_EQ(contents->pictures.size(), 2U);
  EXPECT_EQ(contents->footer, std::nullopt);
  EXPECT_EQ(contents->completeLength, static_cast<std::int64_t>(complete.size()));
  EXPECT_TRUE(contents->hasCutLine);
  // Even a valid line after the last line feed is left to the repair.
  EXPECT_EQ(SeriesManifestReader::read(complete + end.substr(0, end.size() - 1))->footer, std::nullopt);
}

TEST(SeriesManifestReaderTest, SkipsDamagedLinesAfterTheHeaderAndIsUnusableWithoutACompleteHeaderFirst) {
  // What a usable manifest must yield: the number of pictures that were read, and the footer's
  // reason, or nothing when no footer was accepted.
  struct Read {
    std::size_t pictures;
    std::optional<std::string> footerReason;
  };
  struct Case {
    const char* folder;
    // Nothing: the manifest is unusable.
    std::optional<Read> read;
  };
  // One folder per case under Cases/SeriesManifestReader/, holding the manifest as a series folder holds
  // it; to add a case, add its folder and a row here.
  const Case cases[] = {
      {"garbage-between-pictures", Read{2, std::nullopt}},
      {"two-footers", Read{1, "windowGone"}},
      {"picture-after-the-footer", Read{1, "stopped"}},
      {"second-header", Read{1, std::nullopt}},
      {"empty-lines", Read{1, std::nullopt}},
      // Numbers beyond a double's range damage their line only.
      {"numbers-beyond-a-double", Read{1, std::nullopt}},
      {"names-that-leave-the-folder", Read{1, std::nullopt}},
      {"empty-file", std::nullopt},
      {"header-without-its-line-feed", std::nullopt},
      {"unknown-target", std::nullopt},
      {"start-date-in-month-13", std::nullopt},
      {"picture-before-the-header", std::nullopt},
      {"header-missing-its-keys", std::nullopt},
      {"header-number-beyond-a-double", std::nullopt},
  };
  const std::filesystem::path caseFolders =
      std::filesystem::path(quorvel::testing::testSourceFolder()) / "Series/Cases/SeriesManifestReader";
  testing::expectEveryCaseFolderListed(caseFolders, cases);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::filesystem::path file = caseFolders / c.folder / fileName(identity);
    // Without this check, a row that expects an unusable manifest could pass just because its file
    // is missing.
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    const std::string bytes = testing::readFile(file);
    const auto contents = SeriesManifestReader::read(bytes);
    if (!c.read) {
      EXPECT_EQ(contents, std::nullopt);
      continue;
    }
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->pictures.size(), c.read->pictures);
    EXPECT_EQ(contents->footer ? std::optional(contents->footer->reason) : std::nullopt, c.read->footerReason);
    // Damaged lines that were skipped still count as complete, because they end with a line feed.
    // Only an unfinished last line would make this shorter than the file.
    EXPECT_EQ(contents->completeLength, static_cast<std::int64_t>(bytes.size()));
    EXPECT_FALSE(contents->hasCutLine);
  }
}

// The link points to the very manifest that was read without trouble above, so it is refused for
// being a link and not for its content. A folder that bears the manifest's name is refused too.
TEST(SeriesManifestReaderTest, ReadsOnlyARealManifestFileOfTheFolder) {
  const testing::TemporaryFolder temporary;
  std::filesystem::create_directory(temporary / "series");
  testing::writeFile(temporary / "series" / fileName(identity), manifest());
  EXPECT_EQ(SeriesManifestReader::read(temporary / "series", identity)->pictures.size(), 2U);

  EXPECT_EQ(SeriesManifestReader::read(temporary / "missing", identity), std::nullopt);
  std::filesystem::create_directory(temporary / "linked");
  std::filesystem::create_symlink(temporary / "series" / fileName(identity), temporary / "linked" / fileName(identity));
  EXPECT_EQ(SeriesManifestReader::read(temporary / "linked", identity), std::nullopt);
  std::filesystem::create_directories(temporary / "folder" / fileName(identity));
  EXPECT_EQ(SeriesManifestReader::read(temporary / "folder", identity), std::nullopt);
}

TEST(SeriesManifestReaderTest, TheLibrarysReaderUnderstandsWhatIsWritten) {
  // The text carries Berlin time with +01:00, so the parser has to apply the offset to get back to
  // the same instant.
  const auto summary = SeriesManifestSummary::parse(manifest());

  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->id, seriesID);
  EXPECT_EQ(summary->startedAt, manifestStartedAt);
  EXPECT_EQ(summary->intervalSeconds, 3.0);
  EXPECT_EQ(summary->pixelWidth, 1440);
  EXPECT_EQ(summary->pixelHeight, 900);
  EXPECT_EQ(summary->pictures,
            (std::vector<SeriesManifestSummary::Picture>{{1.5, firstPicture.file}, {4, secondPicture.file}}));
  EXPECT_EQ(summary->kept, 2);
  EXPECT_EQ(summary->seconds, 570.25);
  EXPECT_EQ(summary->bytes, 3072);
  EXPECT_EQ(summary->endReason, "stopped");
  EXPECT_EQ(summary->recovered, false);
}

}  // namespace
}  // namespace quorvel
