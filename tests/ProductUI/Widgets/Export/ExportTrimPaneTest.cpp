/*
 * Checks the trim pane around the bar: its step buttons, the button that restores the whole
 * recording, the play button and the time texts. Clicks go through the model, and the pane is
 * expected to follow each change without being told. One test holds an export open to show that a
 * running export closes trimming, while playing depends on the picture alone.
 */
#include "ProductUI/Widgets/Export/ExportTrimPaneView.h"

#include <gtest/gtest.h>

#include <vector>

#include "Export/Models/ExportWindowModel.h"
#include "ExportViewFixture.h"
#include "ProductUI/Models/ExportWindow/ExportTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Export/ExportTrimBar.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

class ExportTrimPaneTest : public testing::ExportViewFixture {
 protected:
  // The source is shown within the initializer because the pane needs the export model that show
  // returns.
  ExportTrimPaneTest() : pane(sample.model, show(ExportSample::plainSource(), ExportFormat::mp4)) {}

  ExportTrimModel& trim() { return sample.model->exportModel()->trim(); }

  // Start earlier, start later, end earlier, end later.
  std::vector<bool> steps() const {
    std::vector<bool> enabled;
    for (const ExportTrimEdge edge : {ExportTrimEdge::start, ExportTrimEdge::end}) {
      for (const bool later : {false, true}) enabled.push_back(pane.stepButton(edge, later)->isEnabled());
    }
    return enabled;
  }

  ExportTrimPaneView pane;
};

TEST_F(ExportTrimPaneTest, StepButtonsAreEnabledOnlyWhereTheStepCanHappen) {
  struct Case {
    const char* name;
    std::int64_t start;
    std::int64_t end;
    std::vector<bool> enabled;
    bool whole;
  };
  // The end index lies one past the last kept frame, so 0 to 360 is the whole recording and 100 to
  // 101 a single frame. With one frame left, neither edge can step inwards. An edge at 0 or 360
  // cannot step outwards.
  const std::vector<Case> cases{
      {"everything kept", 0, 360, {false, true, true, false}, false},
      {"trimmed both sides", 10, 300, {true, true, true, true}, true},
      {"one frame at the start", 0, 1, {false, false, false, true}, true},
      {"one frame inside", 100, 101, {true, false, false, true}, true},
      {"one frame at the end", 359, 360, {true, false, false, false}, true},
  };
  for (const Case& c : cases) {
    // Each case starts from the whole recording, so edges left by the one before cannot hold back
    // the moves; a start left at 10 would stand in the way of an end at 1.
    trim().reset();
    trim().moveEnd(c.end);
    trim().moveStart(c.start);
    EXPECT_EQ(steps(), c.enabled) << c.name;
    EXPECT_EQ(pane.wholeButton()->isEnabled(), c.whole) << c.name;
  }
}

TEST_F(ExportTrimPaneTest, StepsAndTheWholeRecordingGoThroughTheModel) {
  QTest::mouseClick(pane.stepButton(ExportTrimEdge::start, true), Qt::LeftButton);
  QTest::mouseClick(pane.stepButton(ExportTrimEdge::end, false), Qt::LeftButton);
  EXPECT_EQ(trim().startIndex(), 1);
  EXPECT_EQ(trim().endIndex(), 359);
  // One frame at 30 per second lasts 0.033 s, shown with two decimals.
  EXPECT_EQ(pane.edgeTime(ExportTrimEdge::start)->text(), "0:00.03");
  EXPECT_EQ(pane.keptText()->text(), shown(L10n::Export::kept(trim().startSeconds(), trim().endSeconds())));
  // The pane has handed its bar the new state by itself; no test code applies one here.
  ASSERT_EQ(pane.bar()->state()->start, trim().startSeconds());
  QTest::mouseClick(pane.wholeButton(), Qt::LeftButton);
  EXPECT_TRUE(trim().isWhole());
  EXPECT_FALSE(pane.wholeButton()->isEnabled());
  EXPECT_EQ(pane.edgeTime(ExportTrimEdge::start)->text(), "0:00.00");
}

TEST_F(ExportTrimPaneTest, AnExportClosesTrimmingButPlayFollowsOnlyThePicture) {
  // A trimmed start would normally enable both start steps and the whole button, so finding them
  // disabled below can only come from the export.
  trim().moveStart(10);
  // Holding the exporter keeps the export running until release, so the pane can be examined in
  // that state.
  sample.exporter->hold(true, false, false);
  sample.model->exportModel()->setFormat(ExportFormat::gif);
  sample.model->start();
  // Starting takes effect as the event loop turns, so the state is awaited before anything is
  // checked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sample.model->isExporting(); }, testing::patienceMs));
  EXPECT_EQ(steps(), (std::vector<bool>{false, false, false, false}));
  EXPECT_FALSE(pane.wholeButton()->isEnabled());
  EXPECT_TRUE(pane.playButton()->isEnabled());
  EXPECT_FALSE(pane.bar()->state()->isEnabled);
  EXPECT_EQ(pane.playButton()->toolTip(),
            shown(L10n::Capture::withKey(L10n::Export::play(), L10n::Export::spaceKey().resolved())));
  // Playback can still be started during the export, and the button then offers to pause.
  QTest::mouseClick(pane.playButton(), Qt::LeftButton);
  EXPECT_EQ(pane.playButton()->label().title, shown(L10n::Export::pause()));
  // Losing the picture is what disables play, with the export still running.
  sample.player->send(ExportPlaybackEvent::failed());
  EXPECT_FALSE(pane.playButton()->isEnabled());
  // The held export is cancelled, let go and awaited, so that it is over before the fixture is
  // torn down.
  sample.model->cancel();
  sample.exporter->release();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !sample.model->isExporting(); }, testing::patienceMs));
}

}  // namespace
}  // namespace quorvel
