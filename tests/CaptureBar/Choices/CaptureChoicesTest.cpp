/*
 * Checks the small value types behind the capture choices: an entry, which joins a kind (shot or
 * record) with a mode, and a picture format. Entries are held against a table of expected names,
 * counterparts and selections, and each name is read back into its entry. Formats are read from
 * text, mapped to a file extension and a MIME type, and carried through JSON. Unknown text gives
 * no value from the plain parsers but an exception from the JSON decoding.
 */
#include "CaptureBar/Choices/CaptureEntry.h"
#include "CaptureBar/Choices/ScreenshotFormat.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

namespace quorvel {
namespace {

TEST(CaptureEntry, PairsShotAndRecordEntriesByTheirKindOfTarget) {
  struct Row {
    CaptureEntry entry;
    bool isRecording;
    const char* storedName;
    ShotMode shot;
    RecordMode record;
    CaptureEntry::Selection selection;
  };
  using Selection = CaptureEntry::Selection;
  // An entry's counterpart on its own side is its own mode. Across the sides the modes pair by
  // target, not by spelling: window goes with app, and fullScreen with screen.
  const std::vector<Row> rows{
      {CaptureEntry::shot(ShotMode::area), false, "shot.area", ShotMode::area, RecordMode::area, Selection::area},
      {CaptureEntry::shot(ShotMode::window), false, "shot.window", ShotMode::window, RecordMode::app,
       Selection::window},
      {CaptureEntry::shot(ShotMode::fullScreen), false, "shot.fullScreen", ShotMode::fullScreen, RecordMode::screen,
       Selection::display},
      {CaptureEntry::record(RecordMode::app), true, "record.app", ShotMode::window, RecordMode::app, Selection::window},
      {CaptureEntry::record(RecordMode::area), true, "record.area", ShotMode::area, RecordMode::area, Selection::area},
      {CaptureEntry::record(RecordMode::screen), true, "record.screen", ShotMode::fullScreen, RecordMode::screen,
       Selection::display},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.entry.isRecording(), row.isRecording) << row.storedName;
    EXPECT_EQ(row.entry.storedName(), row.storedName);
    EXPECT_EQ(row.entry.shotCounterpart(), row.shot) << row.storedName;
    EXPECT_EQ(row.entry.recordCounterpart(), row.record) << row.storedName;
    EXPECT_EQ(row.entry.selection(), row.selection) << row.storedName;
    EXPECT_EQ(CaptureEntry::fromStoredName(row.storedName), row.entry) << row.storedName;
  }
  // Both sides have an area mode, so equality has to look at the kind as well.
  EXPECT_NE(CaptureEntry::shot(ShotMode::area), CaptureEntry::record(RecordMode::area));
}

TEST(CaptureEntry, ParsesOnlyAKindAndAModeSplitAtTheFirstPoint) {
  // A mode of the other kind is refused, as in "shot.screen". Splitting at the first point leaves
  // "area.extra" as the mode of "shot.area.extra", which matches no mode.
  for (const char* name : {"shot.screen", "record.window", "shot", "shot.", "shot.area.extra", "shot..area", "", ".",
                           "Shot.area", "shot.Area", "record.area "}) {
    EXPECT_EQ(CaptureEntry::fromStoredName(name), std::nullopt) << '"' << name << '"';
  }
  // Empty pieces before the first point are dropped.
  EXPECT_EQ(CaptureEntry::fromStoredName(".shot.window"), CaptureEntry::shot(ShotMode::window));
  EXPECT_EQ(shotModeFromString("fullScreen"), ShotMode::fullScreen);
  EXPECT_EQ(recordModeFromString("App"), std::nullopt);
}

TEST(ScreenshotFormat, MatchesRawTextsExactly) {
  EXPECT_EQ(screenshotFormatFromString("png"), ScreenshotFormat::png);
  EXPECT_EQ(screenshotFormatFromString("heic"), ScreenshotFormat::heic);
  EXPECT_EQ(screenshotFormatFromString("jpeg"), ScreenshotFormat::jpeg);
  // "jpg" is the file extension of jpeg but not its raw text, so it does not parse.
  for (const char* text : {"jpg", "PNG", "", "png "}) EXPECT_EQ(screenshotFormatFromString(text), std::nullopt) << text;

  EXPECT_EQ(fileExtension(ScreenshotFormat::jpeg), "jpg");
  EXPECT_EQ(fileExtension(ScreenshotFormat::heic), "heic");
  EXPECT_EQ(mimeType(ScreenshotFormat::jpeg), "image/jpeg");
}

TEST(ScreenshotFormat, CodesAsItsRawText) {
  EXPECT_EQ(nlohmann::json(ScreenshotFormat::png).dump(), R"("png")");
  EXPECT_EQ(nlohmann::json("heic").get<ScreenshotFormat>(), ScreenshotFormat::heic);
  // An unknown text throws the same type error as JSON of the wrong type.
  for (const nlohmann::json& json : {nlohmann::json("jpg"), nlohmann::json(0), nlohmann::json::object()}) {
    EXPECT_THROW(json.get<ScreenshotFormat>(), nlohmann::json::type_error) << json.dump();
  }
}

}  // namespace
}  // namespace quorvel
