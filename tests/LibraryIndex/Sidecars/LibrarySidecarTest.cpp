/*
 * Holds the JSON sidecar of a library item to its format: how dates are rounded, which bytes are
 * written, what a round trip keeps and which records are refused. Most tests build a sidecar in
 * memory, change a little and then encode, decode or query it. The refused records come from case
 * folders on disk and are compared key by key with a base record, so that each is turned down for
 * the fault its row names. The last tests cover which items are listed and how the parts of a
 * series are tracked until none is lacking.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "LibraryIndex/Sidecars/LibrarySidecar.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "SampleItems.h"
#include "Support/CaseFolders.h"
#include "Support/TestFolders.h"

namespace quorvel {
namespace {

using namespace std::chrono;
using Date = LibrarySidecar::Date;

// The byte-for-byte test and the file name of the case records spell out this same id, so the
// three have to change together.
const Uuid itemID = *Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");

// The base for many tests here. Its values are repeated in the literal of the byte-for-byte test
// and in the "screenshot" case folder, and the refused case files that name a key must match that
// folder's record in their other keys. A change here has to be carried into all of them.
LibrarySidecar screenshotSidecar() {
  LibrarySidecar sidecar(itemID, LibraryItemKind::screenshot, LibrarySidecar::FileState::saved, "2025/Shot 1.png",
                         at(1741944413.12), at(1741944414.318), 2048, at(1741944413.5), "Editor", 800, 600);
  sidecar.indexing.shotText = IndexingState::done;
  RecognisedLine line{"Hello World", {0.1, 0.2, 0.5, 0.1}, 0.75, {{"Hello", {0.1, 0.2, 0.2, 0.1}}}};
  sidecar.text = LibrarySidecar::TextPart(RecognisedText{{line}}, at(1741944415.0));
  return sidecar;
}

TEST(SidecarDateTest, WritesWholeMillisecondsInUtc) {
  // Times are rounded to the nearest millisecond, with halves going away from zero: 0.0005 becomes
  // .001, and -0.0005 becomes one millisecond before 1970. A negative time counts back from
  // midnight, so -0.25 reads 23:59:59.750 on the day before.
  const std::pair<double, const char*> cases[] = {
      {0.25, "1970-01-01T00:00:00.250Z"},    {-0.25, "1969-12-31T23:59:59.750Z"},
      {0.0004, "1970-01-01T00:00:00.000Z"},  {0.0005, "1970-01-01T00:00:00.001Z"},
      {-0.0005, "1969-12-31T23:59:59.999Z"}, {1741944413.12, "2025-03-14T09:26:53.120Z"},
  };
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(LibrarySidecar::dateText(at(seconds)), text) << seconds;
  }
}

TEST(SidecarDateTest, ReadsFractionsBeforeZAndWholeSecondsWithAnyZone) {
  // Extra digits are rounded to milliseconds as in writing: .12345 gives 0.123 and .0005 gives
  // 0.001. An offset is applied to the time, so 01:00:00+01:00 is second 0.
  const std::pair<const char*, double> accepted[] = {
      {"1970-01-01T00:00:00Z", 0},          {"1970-01-01T00:00:00.5Z", 0.5},  {"1970-01-01T00:00:00.12345Z", 0.123},
      {"1970-01-01T00:00:00.0005Z", 0.001}, {"1970-01-01T01:00:00+01:00", 0}, {"1969-12-31T23:59:59.750Z", -0.25},
  };
  for (const auto& [text, seconds] : accepted) {
    EXPECT_EQ(LibrarySidecar::date(text), at(seconds)) << text;
  }
  // A fraction must be digits alone and must end in Z. An exponent or a sign, which a general
  // number parser would take, is refused, and so is a fraction before an offset.
  for (const char* text : {"1970-01-01T00:00:00.Z", "1970-01-01T00:00:00.250+01:00", "1970-01-01", "",
                           "1970-01-01T00:00:00.5e3Z", "1970-01-01T00:00:00.-5Z", "1970-01-01 00:00:00Z"}) {
    EXPECT_EQ(LibrarySidecar::date(text), std::nullopt) << text;
  }
}

TEST(LibrarySidecarTest, WritesTheFormatByteForByte) {
  const auto text = screenshotSidecar().encoded();
  ASSERT_TRUE(text);
  // Keys come in alphabetical order with an indent of two spaces, and fields without a value, such
  // as missingSince, have no key at all. The label appears although the sidecar was built without
  // naming one.
  EXPECT_EQ(*text, R"({
  "addedAt": "2025-03-14T09:26:54.318Z",
  "appName": "Editor",
  "createdAt": "2025-03-14T09:26:53.120Z",
  "file": "2025/Shot 1.png",
  "fileModifiedAt": "2025-03-14T09:26:53.500Z",
  "id": "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D",
  "indexing": {
    "shotText": "done"
  },
  "kind": "screenshot",
  "pixelHeight": 600,
  "pixelWidth": 800,
  "sizeBytes": 2048,
  "state": "saved",
  "text": {
    "label": "Machine-read text, may contain errors",
    "lines": [
      {
        "box": {
          "height": 0.1,
          "width": 0.5,
          "x": 0.1,
          "y": 0.2
        },
        "confidence": 0.75,
        "text": "Hello World",
        "words": [
          {
            "box": {
              "height": 0.1,
              "width": 0.2,
              "x": 0.1,
              "y": 0.2
            },
            "text": "Hello"
          }
        ]
      }
    ],
    "readAt": "2025-03-14T09:26:55.000Z"
  },
  "version": 1
})");
}

TEST(LibrarySidecarTest, ARecordingBeingMadeHasNoFileAndAnEmptyIndexing) {
  const LibrarySidecar sidecar(itemID, LibraryItemKind::recording, LibrarySidecar::FileState::recording, std::nullopt,
                               at(0), at(0), 0);
  const auto json = nlohmann::json::parse(*sidecar.encoded());
  EXPECT_FALSE(json.contains("file"));
  // The key is written even when it is empty, because a record without it is refused on reading,
  // as the "indexing-missing" case shows.
  EXPECT_EQ(json["indexing"], nlohmann::json::object());
  EXPECT_EQ(json["state"], "recording");
}

TEST(LibrarySidecarTest, EveryFieldSurvivesTheRoundTrip) {
  LibrarySidecar recording(itemID, LibraryItemKind::recording, LibrarySidecar::FileState::saved, "Rec.mov",
                           at(100.0004), at(200.0006), 1 << 20, at(150), std::nullopt, 1920, 1080, 61.5, true);
  recording.missingSince = at(300.25);
  recording.indexing.transcript = IndexingState::assetNotInstalled;
  recording.indexing.screenText = IndexingState::failed;
  recording.transcript = LibrarySidecar::TranscriptPart(Transcript{{{"hi", 1.5, 0.25}}, "en-US"}, at(400.1234));
  recording.screenText = LibrarySidecar::ScreenTextPart(OnScreenText{{{"Menu", 0, 2}}}, at(401));
  // Dates are rounded when they are stored, not only when written: 100.0004 becomes 100 and
  // 200.0006 becomes 200.001. Without that, the decoded sidecar would differ from the one in
  // memory, since the text carries milliseconds only.
  EXPECT_EQ(recording.createdAt, at(100));
  EXPECT_EQ(recording.addedAt, at(200.001));
  EXPECT_EQ(LibrarySidecar::decoded(*recording.encoded()), recording);

  LibrarySidecar series(itemID, LibraryItemKind::series, LibrarySidecar::FileState::saved, "Series 1", at(1), at(2), 9);
  series.series = SeriesFacts{3, "0001.png", 2, "stopped", false};
  // The parts are handed over as 1 and then 0, so the round trip also covers parts given out of
  // order.
  series.seriesText = LibrarySidecar::SeriesTextPart(at(3), {{1, {{"b", 3600, 3601}}}, {0, {{"a", 0, 1}}}});
  EXPECT_EQ(LibrarySidecar::decoded(*series.encoded()), series);
}

TEST(LibrarySidecarTest, APathThatIsNotUtf8IsWrittenAsEscapedBytesAndReadBackExactly) {
  struct Case {
    std::string file;
    std::string written;
  };
  const Case cases[] = {
      {"Caf\xc3\xa9/Shot.png", "Caf\xc3\xa9/Shot.png"},
      {"Caf\xe9.png", "Caf\\u0000e9.png"},
      {"Caf\xc3\xa9/\xff\xfe.png", "Caf\xc3\xa9/\\u0000ff\\u0000fe.png"},
      {"Cut\xe2\x82.png", "Cut\\u0000e2\\u000082.png"},
      {"Half\xed\xa0\x80.png", "Half\\u0000ed\\u0000a0\\u000080.png"},
  };
  for (const Case& each : cases) {
    LibrarySidecar sidecar = screenshotSidecar();
    sidecar.file = each.file;
    const auto text = sidecar.encoded();
    ASSERT_TRUE(text) << each.written;
    // The closing quotation mark and the comma belong to the searched text, so nothing may follow
    // the expected path.
    EXPECT_NE(text->find("\"file\": \"" + each.written + "\","), std::string::npos) << *text;
    EXPECT_EQ(LibrarySidecar::decoded(*text), sidecar) << each.written;
  }
}

// A refused case shows the one fault it is named for only while it is the base sidecar in every other key:
// were the base to gain a key the reader requires, every case would be refused for lacking that one.
::testing::AssertionResult differsFromTheBaseSidecarInOnly(const nlohmann::json& base, const std::string& text,
                                                           const std::string& key) {
  // With the last argument false, text that cannot be parsed gives a discarded value instead of an
  // exception, and is_object is then false.
  nlohmann::json refused = nlohmann::json::parse(text, nullptr, false);
  if (!refused.is_object()) return ::testing::AssertionFailure() << "is no JSON object";
  // The key counts as different when just one side has it or when the values differ.
  // "version-missing" passes because the key is gone, "recovered-as-text" because the base has no
  // such key.
  if (refused.contains(key) == base.contains(key) && (!base.contains(key) || refused.at(key) == base.at(key))) {
    return ::testing::AssertionFailure() << "has the base's " << key;
  }
  // With the key removed from both, what remains must be equal. Erasing a key that is absent does
  // nothing, so this also works where only one side had it.
  nlohmann::json rest = base;
  rest.erase(key);
  refused.erase(key);
  if (refused != rest) return ::testing::AssertionFailure() << "differs from the base beside " << key << ": " << text;
  return ::testing::AssertionSuccess();
}

TEST(LibrarySidecarTest, RefusesRecordsThatAreNotReadableVersionOneSidecars) {
  struct Case {
    const char* folder;
    // The one key in which a refused case differs from "screenshot", the base; none for the base itself
    // and where the record is no JSON object at all.
    const char* key;
    // The sidecar the reader must return, or none where it must refuse the record.
    std::optional<LibrarySidecar> read;
  };
  // One folder per case under Cases/LibrarySidecar/, holding the sidecar as the index folder holds it;
  // to add a case, add its folder and a row here.
  const Case cases[] = {
      {"screenshot", nullptr, screenshotSidecar()},
      {"version-2", "version", std::nullopt},
      {"version-missing", "version", std::nullopt},
      {"indexing-missing", "indexing", std::nullopt},
      {"unknown-kind", "kind", std::nullopt},
      {"unknown-state", "state", std::nullopt},
      {"unknown-indexing-state", "indexing", std::nullopt},
      {"id-not-a-uuid", "id", std::nullopt},
      {"created-at-with-an-offset", "createdAt", std::nullopt},
      {"created-at-as-a-number", "createdAt", std::nullopt},
      {"size-with-a-fraction", "sizeBytes", std::nullopt},
      {"width-as-text", "pixelWidth", std::nullopt},
      {"recovered-as-text", "recovered", std::nullopt},
      {"file-leaving-the-folder", "file", std::nullopt},
      {"file-absolute", "file", std::nullopt},
      {"file-empty", "file", std::nullopt},
      {"file-with-an-empty-component", "file", std::nullopt},
      {"file-byte-escape-without-digits", "file", std::nullopt},
      {"file-byte-escape-with-letters", "file", std::nullopt},
      {"file-byte-escape-cut-short", "file", std::nullopt},
      {"empty-file", nullptr, std::nullopt},
      {"array", nullptr, std::nullopt},
      {"cut-object", nullptr, std::nullopt},
      {"string", nullptr, std::nullopt},
  };
  const std::filesystem::path caseFolders =
      std::filesystem::path(quorvel::testing::testSourceFolder()) / "Sidecars/Cases/LibrarySidecar";
  const std::string fileName = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.json";
  testing::expectEveryCaseFolderListed(caseFolders, cases);
  const nlohmann::json base = nlohmann::json::parse(testing::readFile(caseFolders / "screenshot" / fileName));
  for (const Case& each : cases) {
    SCOPED_TRACE(each.folder);
    const std::filesystem::path file = caseFolders / each.folder / fileName;
    // Empty text is itself a refused case, so a row whose file is absent must stop the test here
    // rather than pass as refused.
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    const std::string text = testing::readFile(file);
    EXPECT_EQ(LibrarySidecar::decoded(text), each.read);
    // A record that is read has already been compared in full and has no fault to look for.
    if (each.read) continue;
    if (each.key) {
      EXPECT_TRUE(differsFromTheBaseSidecarInOnly(base, text, each.key));
    } else {
      // A row without a key stands for text that is no JSON object: empty, cut short, or of
      // another JSON type.
      EXPECT_FALSE(nlohmann::json::parse(text, nullptr, false).is_object()) << text;
    }
  }
}

TEST(LibrarySidecarTest, ReadsNullAsAbsentAndDropsUnknownKeys) {
  nlohmann::json json = nlohmann::json::parse(*screenshotSidecar().encoded());
  json["text"] = nullptr;
  json["appName"] = nullptr;
  json["comment"] = "added by hand";
  // An empty indexing object is accepted and gives the default state, whereas leaving the key out
  // is refused.
  json["indexing"] = nlohmann::json::object();
  const auto sidecar = LibrarySidecar::decoded(json.dump());
  ASSERT_TRUE(sidecar);
  EXPECT_EQ(sidecar->text, std::nullopt);
  EXPECT_EQ(sidecar->appName, std::nullopt);
  EXPECT_EQ(sidecar->indexing, ItemIndexing{});
  // An unknown key is dropped on reading, so it is lost as soon as the sidecar is written again.
  EXPECT_FALSE(nlohmann::json::parse(*sidecar->encoded()).contains("comment"));

  json = nlohmann::json::parse(*screenshotSidecar().encoded());
  // A line may lack its words and then has none. The label is kept as read and not replaced by the
  // standard one.
  json["text"]["lines"][0].erase("words");
  json["text"]["label"] = "written by a person";
  const auto withoutWords = LibrarySidecar::decoded(json.dump());
  ASSERT_TRUE(withoutWords);
  EXPECT_TRUE(withoutWords->text->lines.front().words.empty());
  EXPECT_EQ(withoutWords->text->label, "written by a person");
}

TEST(LibrarySidecarTest, ANumberThatIsNotFiniteCannotBeWritten) {
  LibrarySidecar sidecar = screenshotSidecar();
  // JSON has no form for NaN or infinity, and nlohmann::json writes them as null, which the reader
  // takes as absent. Encoding must fail instead, for a top-level field as well as for a number
  // deep inside the text.
  sidecar.durationSeconds = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(sidecar.encoded());
  sidecar = screenshotSidecar();
  sidecar.text->lines.front().box.x = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(sidecar.encoded());
}

TEST(LibrarySidecarTest, OnlySavedPresentFilesWithSafePathsAreListed) {
  EXPECT_TRUE(screenshotSidecar().isListed());
  // Each of these copies breaks a single condition of a sidecar that is otherwise listed, so no
  // condition can hide behind another.
  LibrarySidecar recording = screenshotSidecar();
  recording.state = LibrarySidecar::FileState::recording;
  LibrarySidecar noFile = screenshotSidecar();
  noFile.file.reset();
  LibrarySidecar missing = screenshotSidecar();
  missing.missingSince = at(5);
  LibrarySidecar outside = screenshotSidecar();
  outside.file = "../outside.png";
  for (const LibrarySidecar& sidecar : {recording, noFile, missing, outside}) EXPECT_FALSE(sidecar.isListed());
}

TEST(LibrarySidecarTest, SeriesPartsAreReadInOrderUntilEveryPartIsThere) {
  LibrarySidecar series(itemID, LibraryItemKind::series, LibrarySidecar::FileState::saved, "S", at(0), at(0), 0);
  // Without a duration a series counts as having one part, number 0. Setting it, even with no
  // lines, completes the series: an empty result is still a result.
  EXPECT_EQ(series.nextSeriesPart(), 0);
  EXPECT_FALSE(series.hasResult(UnderstandingJobKind::seriesText));
  series.seriesText = LibrarySidecar::SeriesTextPart(at(0), {});
  series.seriesText->setPart(0, {}, at(1));
  EXPECT_EQ(series.nextSeriesPart(), std::nullopt);
  EXPECT_TRUE(series.hasResult(UnderstandingJobKind::seriesText));

  // Parts cover 3600 seconds each, so 7200.5 seconds need three, the last for the remaining half
  // second. With parts 0 and 2 present, the next one is the gap at 1, not the number after the
  // highest.
  series.durationSeconds = 7200.5;
  series.seriesText->setPart(2, {}, at(2));
  EXPECT_EQ(series.seriesPartCount(), 3);
  EXPECT_EQ(series.nextSeriesPart(), 1);
  EXPECT_TRUE(series.hasResult(UnderstandingJobKind::seriesText, 2));
  EXPECT_FALSE(series.hasResult(UnderstandingJobKind::seriesText, 1));
  // Without a part number the question is about the whole series, which still lacks part 1.
  EXPECT_FALSE(series.hasResult(UnderstandingJobKind::seriesText, std::nullopt));

  // For other kinds the parts play no role: none is asked for next, and the result counts as
  // present although part 1 is still absent.
  for (LibraryItemKind kind : {LibraryItemKind::screenshot, LibraryItemKind::recording, LibraryItemKind::gif}) {
    LibrarySidecar other = series;
    other.kind = kind;
    EXPECT_EQ(other.nextSeriesPart(), std::nullopt);
    EXPECT_TRUE(other.hasResult(UnderstandingJobKind::seriesText));
  }
}

TEST(LibrarySidecarTest, SettingAPartReplacesItAndKeepsThePartsInOrder) {
  LibrarySidecar::SeriesTextPart text(at(0), {});
  // Part 1 is set before part 0, and part 0 twice. The second text replaces "old", the parts end
  // up sorted by number, and readAt takes the time of the latest call, rounded from 3.0004 to 3.
  text.setPart(1, {{"second", 3600, 3601}}, at(1));
  text.setPart(0, {{"old", 0, 1}}, at(2));
  text.setPart(0, {{"first", 0, 1}}, at(3.0004));
  ASSERT_EQ(text.parts.size(), 2U);
  EXPECT_EQ(text.parts[0].part, 0);
  EXPECT_EQ(text.readAt, at(3));
  EXPECT_EQ(text.lines(), (std::vector<ShownText>{{"first", 0, 1}, {"second", 3600, 3601}}));
  EXPECT_EQ(text.label, LibrarySidecar::machineTextLabel);
  EXPECT_EQ(LibrarySidecar::TranscriptPart(Transcript{}, at(0)).label, "Machine transcript, may contain errors");
}

}  // namespace
}  // namespace quorvel
