/*
 * Checks how a series manifest, a text of JSON lines with a header, pictures and a footer, is
 * summed up. The first tests parse texts held in memory or read from case folders, and show which
 * damage costs a value, a line or the whole summary. The ManifestFileTest fixture then writes
 * manifests of chosen sizes to compare readEnds, which may skip the middle of a large file, with
 * reading it whole. The sample footer claims more pictures than the tests write, so a count
 * reveals whether it came from the footer or from the picture lines.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "LibraryIndex/Items/SeriesManifestSummary.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/CaseFolders.h"
#include "Support/TestFolders.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;

constexpr const char* header =
    R"({"series":1,"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","startedAt":"2025-03-14T10:26:53.120+01:00","interval":2,"pixelWidth":800,"pixelHeight":600})";

// Pictures are two seconds apart, matching the header's interval, so picture(3) lies at 6 and is
// named shot-3.png.
std::string picture(int index) {
  return nlohmann::json{{"at", 2.0 * index}, {"file", "shot-" + std::to_string(index) + ".png"}}.dump();
}

constexpr const char* footer = R"({"kept":500,"seconds":999.5,"bytes":123456789,"reason":"stopped","recovered":false})";

std::optional<SeriesManifestSummary> parsed(const std::string& text) { return SeriesManifestSummary::parse(text); }

TEST(SeriesManifestSummaryTest, ReadsTheHeaderPicturesAndFooter) {
  const auto summary = parsed(std::string(header) + "\n" + picture(0) + "\n" + picture(1) + "\n" + footer + "\n");
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->id, Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D").value());
  // The header gives 10:26:53.120 at one hour ahead of UTC, which is 09:26:53.120 in UTC.
  EXPECT_EQ(summary->startedAt, sys_days(2025y / 3 / 14) + 9h + 26min + 53s + 120ms);
  EXPECT_EQ(summary->intervalSeconds, 2.0);
  EXPECT_EQ(summary->pixelWidth, 800);
  EXPECT_EQ(summary->pictures, (std::vector<SeriesManifestSummary::Picture>{{0, "shot-0.png"}, {2, "shot-1.png"}}));
  // The 500 is the footer's kept count, which takes precedence over the two pictures listed.
  EXPECT_EQ(summary->facts(), (SeriesFacts{500, "shot-0.png", 2.0, "stopped", false}));
  EXPECT_EQ(summary->bytes, 123456789);
  EXPECT_EQ(summary->durationSeconds(), 999.5);
}

TEST(SeriesManifestSummaryTest, ReadsStartDatesInTheWritersFormsAndOthers) {
  const sys_time<milliseconds> start = sys_days(1970y / 1 / 1) + 1h;
  // The first three rows name the same instant, since 02:00 at +01:00 is 01:00 UTC, and ".5" means
  // 500 milliseconds. A date that cannot be read leaves startedAt empty, but the header still
  // gives a summary.
  const std::pair<const char*, std::optional<sys_time<milliseconds>>> cases[] = {
      {"1970-01-01T02:00:00.000+01:00", start},  {"1970-01-01T02:00:00+0100", start}, {"1970-01-01T01:00:00Z", start},
      {"1970-01-01T01:00:00.5Z", start + 500ms}, {"1970-01-01", std::nullopt},        {"yesterday", std::nullopt},
  };
  for (const auto& [text, date] : cases) {
    const auto summary = parsed(nlohmann::json{{"series", 1}, {"startedAt", text}}.dump());
    ASSERT_TRUE(summary) << text;
    EXPECT_EQ(summary->startedAt, date) << text;
  }
}

TEST(SeriesManifestSummaryTest, ToleratesDamageLineByLine) {
  struct Case {
    const char* folder;
    std::optional<std::int64_t> screenshots;
    double duration;
  };
  // One folder per case under Cases/SeriesManifestSummary/, holding the manifest as a series folder holds
  // it; to add a case, add its folder and a row here (no screenshots: the manifest gives no summary).
  const Case cases[] = {
      {"empty-file", std::nullopt, 0},
      {"only-line-feeds", std::nullopt, 0},
      {"picture-before-the-header", std::nullopt, 0},
      {"garbage-before-the-header", 1, 0},
      {"header-alone", 0, 0},
      {"pictures-without-a-footer", 2, 10},
      {"footer-without-seconds", 2, 10},
      {"a-later-footer-replaces-the-first", 3, 10},
      {"cut-footer", 1, 2},
      {"carriage-returns", 1, 2},
      {"header-with-a-mistyped-interval", std::nullopt, 0},
      // Numbers beyond a double's range damage their line only.
      {"header-number-beyond-a-double", std::nullopt, 0},
      {"numbers-beyond-a-double-after-the-header", 1, 2},
  };
  const fs::path caseFolders = fs::path(quorvel::testing::testSourceFolder()) / "Items/Cases/SeriesManifestSummary";
  testing::expectEveryCaseFolderListed(caseFolders, cases);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.folder);
    const fs::path file = caseFolders / test.folder / ".quorvel-series.jsonl";
    ASSERT_TRUE(fs::is_regular_file(file));
    const auto summary = parsed(readFile(file));
    EXPECT_EQ(summary.has_value(), test.screenshots.has_value());
    // A mismatch has been reported just above; without both values there is nothing left to
    // compare, and reading an empty optional would be undefined.
    if (!summary || !test.screenshots) continue;
    EXPECT_EQ(summary->screenshots(), *test.screenshots);
    EXPECT_EQ(summary->durationSeconds(), test.duration);
  }
}

TEST(SeriesManifestSummaryTest, ListsOnlyPlainPictureNamesAndKeepsTheLastFooterWhole) {
  // An identifier that is no UUID is left empty without spoiling the header, and a series number
  // other than 1 is accepted.
  std::string manifest = R"({"series":7,"id":"not-a-uuid"})"
                         "\n";
  for (const char* name : {"", "../x.png", ".hidden.png", ".", "..", "sub/x.png"}) {
    manifest += nlohmann::json{{"at", 1}, {"file", name}}.dump() + "\n";
  }
  // A picture without its time is not listed, so picture(3) is the only one left. The later footer
  // replaces the earlier one as a whole: it names no seconds, bytes or recovered, and those end up
  // empty instead of keeping the first footer's values.
  manifest += R"({"file":"noat.png"})"
              "\n" +
              picture(3) + "\n" + footer + "\n" +
              R"({"kept":4,"reason":"full"})"
              "\n";
  const auto summary = parsed(manifest);
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->id, std::nullopt);
  EXPECT_EQ(summary->pictures, (std::vector<SeriesManifestSummary::Picture>{{6, "shot-3.png"}}));
  EXPECT_EQ(summary->kept, 4);
  EXPECT_EQ(summary->endReason, "full");
  EXPECT_EQ(summary->seconds, std::nullopt);
  EXPECT_EQ(summary->bytes, std::nullopt);
  EXPECT_EQ(summary->recovered, std::nullopt);
}

class ManifestFileTest : public ::testing::Test {
 protected:
  static constexpr const char* name = ".quorvel-series.jsonl";

  // A header padded so that the whole manifest has exactly `size` bytes, `count` picture lines and,
  // when asked, a footer.
  static std::string manifestOfSize(std::size_t size, int count, bool withFooter, std::size_t headerPadding = 0) {
    std::string body;
    for (int i = 0; i < count; ++i) body += picture(i) + "\n";
    if (withFooter) body += std::string(footer) + "\n";
    const std::string bare = R"({"series":1,"interval":2,"pad":""})"
                             "\n";
    // The padding fills what the bare header and the body leave of the size, so the size must be
    // at least their sum, as the subtraction is unsigned. A larger headerPadding wins and makes
    // the manifest longer than asked.
    const std::size_t padding = std::max(headerPadding, size - bare.size() - body.size());
    return R"({"series":1,"interval":2,"pad":")" + std::string(padding, 'x') + "\"}\n" + body;
  }

  // The manifest stays in the folder after the call, so a test can read the same file again in
  // another way.
  std::optional<SeriesManifestSummary> readEnds(const std::string& manifest) {
    writeFile(folder / name, manifest);
    return SeriesManifestSummary::readEnds(folder.path(), name);
  }

  TemporaryFolder folder;
};

TEST_F(ManifestFileTest, ReadsSmallManifestsWholeAndLargeFinishedOnesFromTheirEnds) {
  // 16384 bytes is the largest size still read whole, and one byte more is read from its ends.
  // Both sizes are asserted first, because a helper that missed them would leave the boundary
  // untested.
  const std::string small = manifestOfSize(16384, 400, true);
  ASSERT_EQ(small.size(), 16384U);
  const auto whole = readEnds(small);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->pictures.size(), 400U);

  const std::string large = manifestOfSize(16385, 400, true);
  ASSERT_EQ(large.size(), 16385U);
  const auto ends = readEnds(large);
  ASSERT_TRUE(ends);
  // Fewer pictures than written shows that the middle was skipped, yet the first picture comes
  // from the start of the file and the count and duration from the footer at its end.
  EXPECT_LT(ends->pictures.size(), 400U);
  EXPECT_EQ(ends->screenshots(), 500);
  EXPECT_EQ(ends->facts().firstPicture, "shot-0.png");
  EXPECT_EQ(ends->durationSeconds(), 999.5);
}

TEST_F(ManifestFileTest, ReadsTheWholeFileWhenTheEndsHoldNoFooter) {
  std::string cut = manifestOfSize(40000, 400, true);
  // The footer is longer than 20 bytes, so this cuts into it and leaves an unfinished line.
  // Without a kept count, the number of screenshots must come from the picture lines, and that
  // takes the whole file.
  cut.resize(cut.size() - 20);
  const auto unfinished = readEnds(cut);
  ASSERT_TRUE(unfinished);
  EXPECT_EQ(unfinished->pictures.size(), 400U);
  EXPECT_EQ(unfinished->kept, std::nullopt);
  EXPECT_EQ(unfinished->screenshots(), 400);

  // With only ten pictures the header line fills most of the 20000 bytes. The complete picture
  // list, equal to what read gives, shows that the whole file was read although its footer is
  // intact.
  const auto longHeader = readEnds(manifestOfSize(20000, 10, true, 9000));
  ASSERT_TRUE(longHeader);
  EXPECT_EQ(longHeader->pictures.size(), 10U);
  EXPECT_EQ(longHeader->kept, 500);
  EXPECT_EQ(SeriesManifestSummary::read(folder.path(), name), longHeader);
}

TEST_F(ManifestFileTest, AMissingOrLinkedManifestGivesNothing) {
  EXPECT_EQ(SeriesManifestSummary::readEnds(folder.path(), name), std::nullopt);
  writeFile(folder / "elsewhere", std::string(header) + "\n");
  // The link points to a well-formed header, so getting nothing means that the link itself is
  // refused, not its content.
  fs::create_symlink(folder / "elsewhere", folder / name);
  EXPECT_EQ(SeriesManifestSummary::readEnds(folder.path(), name), std::nullopt);
  EXPECT_EQ(SeriesManifestSummary::read(folder.path(), "../elsewhere"), std::nullopt);
}

}  // namespace
}  // namespace quorvel
