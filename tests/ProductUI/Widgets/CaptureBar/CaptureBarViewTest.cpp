// The capture bar by model state: which controls it shows, which is selected or enabled, its texts
// and tooltips, and the one model call each control makes.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CaptureBarFixture.h"
#include "CaptureBar/Doubles/CollectingSeriesLauncher.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/CaptureBar/CaptureBarView.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

namespace Capture = L10n::Capture;

using testing::shotArea;

// Offers one bar that is built on demand and then follows the model through a test. Tests that
// replace the model in a loop build a local bar for each model instead.
class CaptureBarViewTest : public testing::CaptureBarTest {
 protected:
  CaptureBarView& view() {
    // Built from the model as it stands at the first call and kept after that, so present or
    // replace the model before calling this: a later model gets no new view.
    if (!view_) view_ = std::make_unique<CaptureBarView>(model);
    return *view_;
  }
  // Sets the launcher on the current model only. Call it after makeModel and before the view is
  // built.
  void withSeries() { model->seriesLauncher = std::make_shared<CollectingSeriesLauncher>(main); }

  void TearDown() override {
    // The view goes first, before the base class takes down what it shows.
    view_.reset();
    CaptureBarTest::TearDown();
  }

 private:
  std::unique_ptr<CaptureBarView> view_;
};

// One state of the bar: how to reach it and what must then be seen. The setUp function starts from
// a fresh model and may replace it.
struct BarCase {
  std::string name;
  std::function<void()> setUp;
  bool recordEntry;
  bool optionGroup;
  // Checked against the option group, not the bar, so false means that the button itself is
  // hidden, whether or not the group is.
  bool seriesButton;
  bool recordRow;
  // The shot entry shown selected, -1 for none.
  int selectedShot;
  LocalizedText confirm;
  LocalizedText hint;
  bool stopLine;
};

TEST_F(CaptureBarViewTest, ShowsTheControlsOfEachState) {
  const std::vector<BarCase> cases{
      {"no recordings",
       [this] {
         // The model gets its recording launcher in makeModel, so the one the loop has just built
         // must be replaced. Without a launcher the record entry is hidden.
         recordings = nullptr;
         model = makeModel();
         presentAndList(CaptureEntry::shot(ShotMode::window));
       },
       false, true, false, false, 1, Capture::capture(), Capture::hint(CaptureEntry::shot(ShotMode::window)), false},
      {"series of three seconds",
       [this] {
         // The series launcher comes first: the series button shows only with one, as the other
         // shot cases have none and expect it hidden.
         withSeries();
         presentAndList(shotArea);
         model->chooseSeries(SeriesInterval::threeSeconds);
       },
       true, true, true, false, 0, Capture::startSeries(), Capture::seriesHint(ShotMode::area), true},
      {"recording an application",
       [this] {
         // A series would be possible here, yet its button stays hidden, because the active entry
         // is a recording.
         withSeries();
         presentAndList(CaptureEntry::record(RecordMode::app));
       },
       true, false, false, true, -1, Capture::startRecording(), Capture::hint(CaptureEntry::record(RecordMode::app)),
       false},
      {"presented shows the stored entry",
       [this] {
         // Stores the full screen entry before presenting without one, so index 2 must come up
         // selected.
         CaptureOptions options = model->options();
         options.entry = CaptureEntry::shot(ShotMode::fullScreen);
         model->setOptions(options);
         model->present(std::nullopt);
       },
       true, true, false, false, 2, Capture::capture(), Capture::hint(CaptureEntry::shot(ShotMode::fullScreen)), false},
  };
  for (const BarCase& state : cases) {
    SCOPED_TRACE(state.name);
    // Given anew for each case, because the first one sets it to null.
    recordings = std::make_shared<CollectingRecordingLauncher>();
    model = makeModel();
    state.setUp();
    // Built after setUp, so this checks what a new bar shows at once, not how it follows changes.
    CaptureBarView bar(model);
    // The bar is never shown, so isVisible would be false for everything; isVisibleTo tells what
    // would appear if the bar were.
    EXPECT_EQ(bar.recordEntry()->isVisibleTo(&bar), state.recordEntry);
    EXPECT_EQ(bar.optionGroup()->isVisibleTo(&bar), state.optionGroup);
    EXPECT_EQ(bar.seriesButton()->isVisibleTo(bar.optionGroup()), state.seriesButton);
    EXPECT_EQ(bar.recordRow()->isVisibleTo(&bar), state.recordRow);
    // Index 0 is area, 1 is window and 2 is full screen. With selectedShot at -1 no index matches,
    // so all three must be unselected.
    for (int index = 0; index < 3; ++index) {
      // A cast to a reference throws when the style has another type, so a changed button style
      // fails the test.
      const auto& style = dynamic_cast<const CaptureEntryButtonStyle&>(bar.shotEntry(index)->buttonStyle());
      EXPECT_EQ(style.isSelected(), index == state.selectedShot) << index;
    }
    EXPECT_EQ(bar.confirmButton()->label().title, shown(state.confirm));
    EXPECT_EQ(bar.confirmButton()->toolTip(), shown(Capture::withKey(state.confirm, Capture::returnKey().resolved())));
    EXPECT_EQ(bar.hintLine()->text(), shown(state.hint));
    EXPECT_EQ(bar.seriesStopLine()->isVisibleTo(&bar), state.stopLine);
    EXPECT_FALSE(bar.refusalRow()->isVisibleTo(&bar));
    model->cancel();
    settle();
  }
}

TEST_F(CaptureBarViewTest, TheRecordRowOffersTheComputerSoundOnlyBeyondOneApplication) {
  presentAndList(CaptureEntry::record(RecordMode::app));
  // From here on a single bar has to follow its model: labels and visibility are read right after
  // each click, with no settling between.
  CaptureBarView& bar = view();
  EXPECT_TRUE(bar.appSoundNote()->isVisibleTo(bar.recordRow()));
  EXPECT_FALSE(bar.systemSoundChip()->isVisibleTo(bar.recordRow()));

  bar.recordModeChip(2)->click();
  EXPECT_EQ(model->activeEntry(), CaptureEntry::record(RecordMode::screen));
  EXPECT_FALSE(bar.appSoundNote()->isVisibleTo(bar.recordRow()));
  EXPECT_TRUE(bar.systemSoundChip()->isVisibleTo(bar.recordRow()));
  EXPECT_EQ(bar.systemSoundChip()->label().symbol, "speaker.slash");

  // Two clicks go from none to all and back to none, so both directions of the toggle are covered.
  bar.systemSoundChip()->click();
  EXPECT_EQ(model->options().systemSound, RecordingIntent::SystemSound::all);
  EXPECT_EQ(bar.systemSoundChip()->label().symbol, "speaker.wave.2");
  bar.systemSoundChip()->click();
  EXPECT_EQ(model->options().systemSound, RecordingIntent::SystemSound::none);

  bar.microphoneChip()->click();
  EXPECT_TRUE(model->options().microphone);
  EXPECT_EQ(bar.microphoneChip()->label().symbol, "mic");
  bar.microphoneChip()->click();
  EXPECT_FALSE(model->options().microphone);
  EXPECT_EQ(bar.microphoneChip()->toolTip(), shown(Capture::withKey(Capture::microphone(), "M")));
}

TEST_F(CaptureBarViewTest, EachControlMakesItsOneModelCall) {
  withSeries();
  presentAndList(shotArea);
  CaptureBarView& bar = view();

  // Three clicks take the timer once round: from off to five seconds, to ten and back to off. The
  // first expectation also requires it to start at off.
  for (const SelfTimer expected : {SelfTimer::fiveSeconds, SelfTimer::tenSeconds, SelfTimer::off}) {
    bar.selfTimerButton()->click();
    EXPECT_EQ(model->options().selfTimer, expected);
    EXPECT_EQ(bar.selfTimerButton()->label().title, shown(Capture::timerValue(expected)));
  }
  // With no series chosen yet, the first click picks the shortest interval tested here, one
  // second.
  bar.seriesButton()->click();
  EXPECT_EQ(model->seriesInterval(), SeriesInterval::oneSecond);

  // The menu sets a value directly, where the button steps. Timer item 2 is ten seconds; series
  // item 0 turns the series off and item 3 is ten seconds.
  bar.selfTimerAction(2)->trigger();
  EXPECT_EQ(model->options().selfTimer, SelfTimer::tenSeconds);
  EXPECT_TRUE(bar.selfTimerAction(2)->isChecked());
  bar.seriesAction(0)->trigger();
  EXPECT_EQ(model->seriesInterval(), std::nullopt);
  bar.seriesAction(3)->trigger();
  EXPECT_EQ(model->seriesInterval(), SeriesInterval::tenSeconds);
  EXPECT_TRUE(bar.windowShadowAction()->isChecked());
  bar.windowShadowAction()->trigger();
  EXPECT_FALSE(model->options().includesWindowShadow);
  // QMenu counts separators as actions too, so adding one changes this number as well.
  EXPECT_EQ(bar.optionsMenu()->actions().size(), 11);

  bar.shotEntry(1)->click();
  EXPECT_EQ(model->stage(), Stage::selecting(CaptureEntry::shot(ShotMode::window)));
  bar.recordEntry()->click();
  EXPECT_EQ(model->stage(), Stage::selecting(CaptureEntry::record(RecordMode::app)));
  // Comes last because it ends the session that the clicks above rely on.
  bar.closeButton()->click();
  EXPECT_EQ(model->stage(), Stage::cancelled());
}

TEST_F(CaptureBarViewTest, ConfirmWaitsForACompleteTarget) {
  presentAndList(shotArea);
  CaptureBarView& bar = view();
  // An area entry without a drawn rectangle is no complete target; drawing one enables the button
  // on the same bar.
  EXPECT_FALSE(bar.confirmButton()->isEnabled());
  drawArea({100, 100, 200, 150});
  EXPECT_TRUE(bar.confirmButton()->isEnabled());
  bar.confirmButton()->click();
  settle();
  EXPECT_FALSE(model->stage().isActive());
}

TEST_F(CaptureBarViewTest, ARunningRecordingOrSeriesRefusesASeries) {
  // A running recording leaves the record entry enabled, while a running series disables it and
  // gives it the busy text as tooltip.
  struct Case {
    CaptureActivity activity;
    bool recordEntryEnabled;
  };
  for (const Case& running : {Case{CaptureActivity::recording, true}, Case{CaptureActivity::series, false}}) {
    SCOPED_TRACE(static_cast<int>(running.activity));
    model = makeModel();
    withSeries();
    model->activity = [&running] { return running.activity; };
    presentAndList(shotArea);
    CaptureBarView bar(model);
    const QString busy = shown(Capture::seriesBusy(running.activity));
    EXPECT_FALSE(bar.seriesButton()->isEnabled());
    EXPECT_EQ(bar.seriesButton()->toolTip(), busy);
    EXPECT_EQ(bar.recordEntry()->isEnabled(), running.recordEntryEnabled);
    if (!running.recordEntryEnabled) {
      EXPECT_EQ(bar.recordEntry()->toolTip(), busy);
    }
    EXPECT_FALSE(bar.seriesAction(1)->isVisible());

    // The key reaches the model although the button is disabled. It must be refused there too: the
    // row gives the reason and no interval is set.
    model->handle(CaptureKey::ofCharacter("e"));
    ASSERT_TRUE(bar.refusalRow()->isVisibleTo(&bar));
    EXPECT_EQ(bar.refusalRow()->width(), CaptureBarView::refusalWidth);
    EXPECT_EQ(bar.refusalText()->text(), busy);
    EXPECT_EQ(model->seriesInterval(), std::nullopt);
    model->cancel();
    settle();
  }
}

}  // namespace
}  // namespace quorvel
