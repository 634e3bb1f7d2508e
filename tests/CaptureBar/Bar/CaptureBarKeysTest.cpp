/*
 * Checks the bar's keyboard in two steps. First a raw key event, made of key code, text and
 * modifiers, is turned into a `CaptureKey` or into nothing; then the model handles such keys, and
 * the returned flag tells whether the key was used. The answer depends on the current stage, on
 * the chosen entry and on which launchers and activity the model has, so the tests bring the model
 * into a known state before they press a key.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "CaptureBar/Bar/CaptureKeyboard.h"
#include "CaptureBarFixture.h"

namespace quorvel::testing {
namespace {

using Direction = AreaSelection::Direction;

const CaptureKey returnKey = CaptureKey::confirm();
const CaptureKey escapeKey = CaptureKey::escape();

CaptureKey typed(const char* character) { return CaptureKey::ofCharacter(character); }

TEST(CaptureKey, IsReadFromAKeyEventAsTheBarExpects) {
  struct Case {
    std::uint16_t keyCode;
    std::optional<std::string> characters;
    bool shift, option, command, control;
    std::optional<CaptureKey> key;
  };
  // Command or control rules a key out, even return (36). Letters are lowered, so a shifted "A"
  // equals "a" and "É" equals "é". Option rules out a letter but stays on an arrow as a flag, as
  // shift does. An "e" with a combining accent is two code points yet counts as one character,
  // whereas "ab", a full stop, and empty or absent text without a known key code give nothing.
  const std::vector<Case> cases{
      {0, "a", false, false, true, false, std::nullopt},
      {36, std::nullopt, false, false, false, true, std::nullopt},
      {0, "A", true, false, false, false, typed("a")},
      {0, "å", false, true, false, false, std::nullopt},
      {123, std::nullopt, true, true, false, false, CaptureKey::arrow(Direction::left, true, true)},
      {126, std::nullopt, false, false, false, false, CaptureKey::arrow(Direction::up, false, false)},
      {125, std::nullopt, true, false, false, false, CaptureKey::arrow(Direction::down, true, false)},
      {124, std::nullopt, false, true, false, false, CaptureKey::arrow(Direction::right, false, true)},
      {36, "\r", false, false, false, false, returnKey},
      {76, "\x03", false, false, false, false, returnKey},
      {53, "\x1b", true, false, false, false, escapeKey},
      {18, "1", false, false, false, false, typed("1")},
      {14, "\u00C9", true, false, false, false, typed("\u00E9")},
      {14, "e\u0301", false, false, false, false, typed("e\u0301")},
      {0, "", false, false, false, false, std::nullopt},
      {0, "ab", false, false, false, false, std::nullopt},
      {47, ".", false, false, false, false, std::nullopt},
      {0, std::nullopt, false, false, false, false, std::nullopt},
  };
  for (const Case& event : cases) {
    EXPECT_EQ(CaptureKey::fromKeyEvent(event.keyCode, event.characters, event.shift, event.option, event.command,
                                       event.control),
              event.key)
        << "key code " << event.keyCode << ", text " << event.characters.value_or("(none)");
  }
  EXPECT_TRUE(CaptureKey::arrow(Direction::left, false, false).repeats());
  EXPECT_FALSE(typed("a").repeats());
  // Two equal keys collapse into one, which needs the hash to agree with equality; three distinct
  // keys remain.
  const std::unordered_set<CaptureKey> keys{typed("a"), typed("a"), escapeKey, returnKey};
  EXPECT_EQ(keys.size(), 3U);
}

TEST(CaptureKeyboard, NamesTheKeyOfEveryEntry) {
  EXPECT_EQ(CaptureKeyboard::key(ShotMode::window), "w");
  EXPECT_EQ(CaptureKeyboard::key(RecordMode::screen), "3");
}

using CaptureBarKeysTest = CaptureBarTest;

TEST_F(CaptureBarKeysTest, LettersChooseEntriesAndToggleOptions) {
  presentAndList(shotArea);
  EXPECT_TRUE(model->handle(typed("w")));
  EXPECT_EQ(model->stage(), Stage::selecting(shotWindow));
  // `r` switches between taking and recording and lands on the counterpart: a window leads to an
  // app, and further down a recorded screen leads back to the full screen.
  EXPECT_TRUE(model->handle(typed("r")));
  EXPECT_EQ(model->stage(), Stage::selecting(CaptureEntry::record(RecordMode::app)));
  EXPECT_TRUE(model->handle(typed("3")));
  EXPECT_EQ(model->stage(), Stage::selecting(CaptureEntry::record(RecordMode::screen)));
  EXPECT_TRUE(model->handle(typed("r")));
  EXPECT_EQ(model->stage(), Stage::selecting(fullScreen));
  // A digit chose a recording entry above, but with a screenshot entry selected `1` is not used.
  EXPECT_FALSE(model->handle(typed("1")));

  const CaptureOptions before = model->options();
  EXPECT_TRUE(model->handle(typed("t")));
  EXPECT_TRUE(model->handle(typed("h")));
  EXPECT_TRUE(model->handle(typed("s")));
  EXPECT_TRUE(model->handle(typed("m")));
  EXPECT_EQ(model->options().selfTimer, SelfTimer::fiveSeconds);
  EXPECT_EQ(model->options().includesWindowShadow, !before.includesWindowShadow);
  EXPECT_EQ(model->options().systemSound, RecordingIntent::SystemSound::all);
  EXPECT_EQ(model->options().microphone, !before.microphone);
  EXPECT_EQ(settings->loadCaptureOptions(), model->options());
  EXPECT_FALSE(model->handle(typed("x")));
  // No series launcher is set on this model, so `e` has nothing to switch.
  EXPECT_FALSE(model->handle(typed("e")));
}

TEST_F(CaptureBarKeysTest, WithoutALauncherSoundAndRecordKeysAreNotUsed) {
  // Cleared before the model is made, so the model has nowhere to send a recording. The sound keys
  // `s` and `m` then go unused along with `r`, while the window shadow key `h` still works.
  recordings = nullptr;
  model = makeModel();
  presentAndList(shotArea);
  EXPECT_FALSE(model->handle(typed("r")));
  EXPECT_FALSE(model->handle(typed("s")));
  EXPECT_FALSE(model->handle(typed("m")));
  EXPECT_TRUE(model->handle(typed("h")));
}

TEST_F(CaptureBarKeysTest, TheSeriesKeyCyclesForScreenshotsOnlyAndNeverDuringASeries) {
  model->seriesLauncher = std::make_shared<CollectingSeriesLauncher>(main);
  presentAndList(shotArea);
  std::vector<std::optional<SeriesInterval>> cycle;
  // Four presses go through 1, 3 and 10 seconds and back to none.
  for (int press = 0; press < 4; ++press) {
    EXPECT_TRUE(model->handle(typed("e")));
    cycle.push_back(model->seriesInterval());
  }
  EXPECT_EQ(cycle, (std::vector<std::optional<SeriesInterval>>{SeriesInterval::oneSecond, SeriesInterval::threeSeconds,
                                                               SeriesInterval::tenSeconds, std::nullopt}));
  model->handle(typed("r"));
  EXPECT_FALSE(model->showsSeries());
  EXPECT_FALSE(model->handle(typed("e")));
  model->cancel();

  model->activity = [] { return CaptureActivity::series; };
  presentAndList(shotArea);
  EXPECT_FALSE(model->handle(typed("r")));
  // The key counts as used although the interval stays unset, since it brings up the refusal; `r`
  // just above is simply not used.
  EXPECT_TRUE(model->handle(typed("e")));
  EXPECT_EQ(model->seriesInterval(), std::nullopt);
  EXPECT_TRUE(model->seriesRefusalShown());
}

TEST_F(CaptureBarKeysTest, ArrowsStepOrPlaceAndNudgeTheArea) {
  presentAndList(shotWindow);
  EXPECT_TRUE(model->handle(CaptureKey::arrow(Direction::down, false, false)));
  EXPECT_EQ(model->windows().highlighted()->id, notesWindow().id);
  EXPECT_TRUE(model->handle(CaptureKey::arrow(Direction::left, false, false)));
  EXPECT_EQ(model->windows().highlighted()->id, browserWindow().id);

  model->handle(typed("f"));
  EXPECT_TRUE(model->handle(CaptureKey::arrow(Direction::up, false, false)));
  EXPECT_EQ(model->highlightedDisplay(), DisplayID{2});

  model->handle(typed("a"));
  // The first arrow places an area and does not move it: x 360 is its starting position.
  EXPECT_TRUE(model->handle(CaptureKey::arrow(Direction::right, false, false)));
  EXPECT_EQ(model->area().rect, (ScreenRect{360, 225, 720, 450}));
  // Shift moves the area by ten, from x 360 to 370. Option resizes instead: up takes half a unit
  // off the height, 450 to 449.5, and leaves the origin alone.
  EXPECT_TRUE(model->handle(CaptureKey::arrow(Direction::right, true, false)));
  EXPECT_TRUE(model->handle(CaptureKey::arrow(Direction::up, false, true)));
  EXPECT_EQ(model->area().rect, (ScreenRect{370, 225, 720, 449.5}));
}

TEST_F(CaptureBarKeysTest, ReturnConfirmsOnlyACompleteChoice) {
  capturer->holdCaptures();
  presentAndList(shotWindow);
  // No window is highlighted yet, so there is nothing to confirm; the pointer move supplies one.
  EXPECT_FALSE(model->handle(returnKey));
  model->pointerMoved({300, 200}, DisplayID{1});
  EXPECT_TRUE(model->handle(returnKey));
  main.runUntilIdle();
  EXPECT_EQ(model->stage(), Stage::capturing());
  // While the shot is in flight, return, letters and arrows are not used; escape still cancels,
  // and once cancelled it is not used either.
  EXPECT_FALSE(model->handle(returnKey));
  EXPECT_FALSE(model->handle(typed("a")));
  EXPECT_FALSE(model->handle(CaptureKey::arrow(Direction::left, false, false)));
  EXPECT_TRUE(model->handle(escapeKey));
  EXPECT_EQ(model->stage(), Stage::cancelled());
  EXPECT_FALSE(model->handle(escapeKey));
  capturer->releaseCaptures();
}

TEST_F(CaptureBarKeysTest, EscapeAndReturnCloseTheFailureNotice) {
  capturer->setError(ScreenshotError::targetUnavailable());
  for (const CaptureKey& closing : {escapeKey, returnKey}) {
    // Resets the bar for each key; the capturer keeps its error, so both rounds reach the notice.
    model->dismiss();
    presentAndList(fullScreen);
    model->pointerDown({10, 10}, DisplayID{2});
    settle();
    ASSERT_TRUE(model->showsClosableNotice());
    EXPECT_TRUE(model->handle(closing));
    EXPECT_EQ(model->stage(), Stage::hidden());
    // The bar is hidden by now, so the same key is no longer used.
    EXPECT_FALSE(model->handle(closing));
  }
}

}  // namespace
}  // namespace quorvel::testing
