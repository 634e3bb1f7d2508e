/*
 * Checks how the capture options are turned into stored settings and back. Writing gives one typed
 * value for each known key, defaults included; reading starts from the defaults and takes over
 * only values of the right type and range, so one unusable entry costs no other. The tests compare
 * the written form literally, send every combination through both directions, and then feed in
 * damaged values one at a time.
 */
#include "CaptureBar/Choices/CaptureEntry.h"
#include "CaptureBar/Settings/CaptureOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using SystemSound = RecordingIntent::SystemSound;

// Puts shots and recordings in one list, so that the round trip below covers each entry that can
// be chosen.
std::vector<CaptureEntry> allEntries() {
  std::vector<CaptureEntry> entries;
  for (ShotMode mode : allShotModes) entries.push_back(CaptureEntry::shot(mode));
  for (RecordMode mode : allRecordModes) entries.push_back(CaptureEntry::record(mode));
  return entries;
}

TEST(SelfTimer, CyclesThroughItsThreeSettings) {
  EXPECT_EQ(next(SelfTimer::off), SelfTimer::fiveSeconds);
  EXPECT_EQ(next(next(SelfTimer::off)), SelfTimer::tenSeconds);
  // Off leads to 5, then 10, then back to off, so three steps make a full circle.
  EXPECT_EQ(next(next(next(SelfTimer::off))), SelfTimer::off);
  EXPECT_EQ(seconds(SelfTimer::tenSeconds), 10);
  EXPECT_EQ(selfTimerFromSeconds(5), SelfTimer::fiveSeconds);
  // Only exact settings are accepted; 7 is not moved to 5 or 10, and 15 below is not moved to an
  // auto-hide setting either.
  EXPECT_EQ(selfTimerFromSeconds(7), std::nullopt);
  EXPECT_EQ(previewAutoHideFromSeconds(30), PreviewAutoHide::thirtySeconds);
  EXPECT_EQ(previewAutoHideFromSeconds(15), std::nullopt);
}

TEST(CaptureOptions, StoresSevenTypedValues) {
  // Each value here except the microphone's neighbours in type differs in kind or content from the
  // defaults, so a field written from a default would show.
  const CaptureOptions options{ScreenshotFormat::jpeg,
                               false,
                               SelfTimer::tenSeconds,
                               SystemSound::all,
                               true,
                               CaptureEntry::record(RecordMode::app),
                               PreviewAutoHide::thirtySeconds};
  // The types count as much as the values: seconds are 64-bit integers, and the system sound is
  // stored as a plain bool, with all as true.
  const CaptureOptions::Stored expected{
      {"capture.screenshotFormat", std::string("jpeg")},
      {"capture.windowShadow", false},
      {"capture.selfTimerSeconds", std::int64_t{10}},
      {"capture.recordSystemSound", true},
      {"capture.recordMicrophone", true},
      {"capture.entry", std::string("record.app")},
      {"capture.previewAutoHideSeconds", std::int64_t{30}},
  };
  EXPECT_EQ(options.stored(), expected);

  std::vector<std::string> keys;
  // Untouched options must write every key as well, not only values that differ from a default.
  for (const auto& [key, value] : CaptureOptions{}.stored()) keys.push_back(key);
  std::vector<std::string> all(CaptureOptions::Key::all.begin(), CaptureOptions::Key::all.end());
  // The stored values are walked in the order of their keys, so the declared list is sorted before
  // comparing.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(keys, all);
}

TEST(CaptureOptions, EveryCombinationReadsBackAsWritten) {
  int combinations = 0;
  for (ScreenshotFormat format : allScreenshotFormats) {
    for (bool shadow : {false, true}) {
      for (SelfTimer timer : {SelfTimer::off, SelfTimer::fiveSeconds, SelfTimer::tenSeconds}) {
        for (SystemSound sound : {SystemSound::none, SystemSound::all}) {
          for (bool microphone : {false, true}) {
            for (const CaptureEntry& entry : allEntries()) {
              for (PreviewAutoHide autoHide : {PreviewAutoHide::never, PreviewAutoHide::fiveSeconds,
                                               PreviewAutoHide::tenSeconds, PreviewAutoHide::thirtySeconds}) {
                const CaptureOptions options{format, shadow, timer, sound, microphone, entry, autoHide};
                // ASSERT leaves the test at the first mismatch, which avoids a flood of failures
                // from the combinations that follow.
                ASSERT_EQ(CaptureOptions::fromStored(options.stored()), options);
                ++combinations;
              }
            }
          }
        }
      }
    }
  }
  // 3 × 2 × 3 × 2 × 2 × 6 × 4 = 1728. A format or entry added to the lists changes the count, so
  // this number has to be brought up to date with them.
  EXPECT_EQ(combinations, 3 * 2 * 3 * 2 * 2 * 6 * 4);
}

TEST(CaptureOptions, ReadsEachValueTolerantly) {
  const CaptureOptions defaults;
  // Empty settings, as on a first start, give the same options as a default-constructed value.
  EXPECT_EQ(CaptureOptions::fromStored({}), defaults);
  EXPECT_EQ(defaults.format, ScreenshotFormat::png);
  EXPECT_TRUE(defaults.includesWindowShadow);
  EXPECT_EQ(defaults.selfTimer, SelfTimer::off);
  EXPECT_EQ(defaults.systemSound, SystemSound::none);
  EXPECT_FALSE(defaults.microphone);
  EXPECT_EQ(defaults.entry, CaptureEntry::shot(ShotMode::area));
  EXPECT_EQ(defaults.previewAutoHide, PreviewAutoHide::never);

  // A single stored entry and the options it should give, with everything else at its default.
  struct Case {
    const char* what;
    std::string key;
    SettingsValue stored;
    CaptureOptions expected;
  };
  // Starts from the defaults and changes one field, so each expectation shows just what the stored
  // value may affect.
  auto with = [&](auto change) {
    CaptureOptions options;
    change(options);
    return options;
  };
  // Rejected values are chosen so that a conversion would show: the shadow is on by default, so
  // reading the text "false" or the integer 0 as a bool would turn it off. In the same way, the
  // integer 1 must not turn on the system sound, nor the text "true" the microphone.
  const std::vector<Case> cases{
      {"self-timer 10", "capture.selfTimerSeconds", std::int64_t{10},
       with([](CaptureOptions& o) { o.selfTimer = SelfTimer::tenSeconds; })},
      {"self-timer 7", "capture.selfTimerSeconds", std::int64_t{7}, defaults},
      {"self-timer as a double", "capture.selfTimerSeconds", 10.0, defaults},
      {"self-timer as a text", "capture.selfTimerSeconds", std::string("5"), defaults},
      {"auto-hide 30", "capture.previewAutoHideSeconds", std::int64_t{30},
       with([](CaptureOptions& o) { o.previewAutoHide = PreviewAutoHide::thirtySeconds; })},
      {"auto-hide 15", "capture.previewAutoHideSeconds", std::int64_t{15}, defaults},
      {"shadow as a text", "capture.windowShadow", std::string("false"), defaults},
      {"shadow as integer 0", "capture.windowShadow", std::int64_t{0}, defaults},
      {"shadow off", "capture.windowShadow", false, with([](CaptureOptions& o) { o.includesWindowShadow = false; })},
      {"format jpg", "capture.screenshotFormat", std::string("jpg"), defaults},
      {"format in capitals", "capture.screenshotFormat", std::string("HEIC"), defaults},
      {"format heic", "capture.screenshotFormat", std::string("heic"),
       with([](CaptureOptions& o) { o.format = ScreenshotFormat::heic; })},
      {"system sound as integer 1", "capture.recordSystemSound", std::int64_t{1}, defaults},
      {"system sound on", "capture.recordSystemSound", true,
       with([](CaptureOptions& o) { o.systemSound = SystemSound::all; })},
      {"microphone as a text", "capture.recordMicrophone", std::string("true"), defaults},
      {"entry unparsable", "capture.entry", std::string("shot.screen"), defaults},
      {"entry as bytes", "capture.entry", std::vector<std::uint8_t>{'s'}, defaults},
      {"entry record screen", "capture.entry", std::string("record.screen"),
       with([](CaptureOptions& o) { o.entry = CaptureEntry::record(RecordMode::screen); })},
      {"another key", "capture.somethingElse", true, defaults},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CaptureOptions::fromStored({{c.key, c.stored}}), c.expected) << c.what;
  }

  // One unusable value leaves the others as stored.
  CaptureOptions::Stored mixed = CaptureOptions{ScreenshotFormat::jpeg,     false, SelfTimer::fiveSeconds,
                                                SystemSound::all,           true,  CaptureEntry::shot(ShotMode::window),
                                                PreviewAutoHide::tenSeconds}
                                     .stored();
  // Right key, wrong type: the timer falls back to off, not to the five seconds stored before,
  // while the other six values stay.
  mixed.insert_or_assign("capture.selfTimerSeconds", std::string("five"));
  EXPECT_EQ(CaptureOptions::fromStored(mixed),
            (CaptureOptions{ScreenshotFormat::jpeg, false, SelfTimer::off, SystemSound::all, true,
                            CaptureEntry::shot(ShotMode::window), PreviewAutoHide::tenSeconds}));
}

}  // namespace
}  // namespace quorvel
