/*
 * Checks the controls of a series by building a SeriesControlsView over a fake that holds a
 * SeriesState. Expected lines are made with the same text functions as the product's, so the tests
 * fix which fact stands on which line rather than its wording. Changes of state and the Return key
 * take effect at once, with no executor to drain.
 */
#include "ProductUI/Presentation/SeriesControlsView.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

#include "ProductUI/Models/Doubles/FakeSeriesControls.h"
#include "ProductUI/Models/Doubles/SeriesSample.h"
#include "ProductUI/Models/Series/SeriesTexts.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

// Shared by the first two tests. The end time is read back from this same value, so the expected
// line cannot drift from the one shown.
const SeriesProgress controlsProgress = SeriesSample::progress(12, 340, 5'000'000, SeriesInterval::oneSecond);

TEST(SeriesControlsViewTest, ShowsTheRunningSeriesAndStopsItOnReturn) {
  auto controls = std::make_shared<FakeSeriesControls>(SeriesState{SeriesState::Running{controlsProgress}});
  SeriesControlsView view(controls);
  EXPECT_EQ(view.width(), SeriesControlsView::fixedWidth);
  EXPECT_TRUE(view.showsProgress());
  EXPECT_EQ(view.factLine(0)->text(), shown(L10n::Series::interval(SeriesInterval::oneSecond)));
  EXPECT_EQ(view.factLine(1)->text(), shown(L10n::Series::kept(12)));
  EXPECT_EQ(view.factLine(2)->text(), shown(L10n::Series::unchanged(340)));
  EXPECT_EQ(view.factLine(3)->text(), shown(L10n::Series::saved(5'000'000)));
  EXPECT_EQ(view.timeLine(0)->text(), shown(L10n::Series::endsBy(controlsProgress.endsBy)));
  EXPECT_EQ(view.timeLine(1)->text(), shown(L10n::Series::later()));
  EXPECT_TRUE(view.stopButton()->isEnabled());
  EXPECT_EQ(view.stopButton()->toolTip(), shown(L10n::Series::stopHelp()));

  // Return goes to the view, not to the button, so it has to work wherever the focus is.
  QTest::keyClick(&view, Qt::Key_Return);
  EXPECT_EQ(controls->stops(), 1);
  // Finishing: the lines stay, the finishing line stands in the button's place.
  EXPECT_TRUE(view.showsProgress());
  EXPECT_TRUE(view.stopButton()->isHidden());
  EXPECT_FALSE(view.finishingLine()->isHidden());
  // A second Return while finishing must not ask for another stop, so the count stays at 1.
  QTest::keyClick(&view, Qt::Key_Return);
  EXPECT_EQ(controls->stops(), 1);
}

TEST(SeriesControlsViewTest, FollowsTheCountsAsTheyChange) {
  auto controls = std::make_shared<FakeSeriesControls>(SeriesState{SeriesState::Running{controlsProgress}});
  SeriesControlsView view(controls);
  // The same view is kept while 12 kept pictures become 13 and 340 unchanged ones become 341,
  // which proves that the lines are updated and not only filled on construction.
  controls->setState({SeriesState::Running{SeriesSample::progress(13, 341, 5'100'000)}});
  EXPECT_EQ(view.factLine(1)->text(), shown(L10n::Series::kept(13)));
  EXPECT_EQ(view.factLine(2)->text(), shown(L10n::Series::unchanged(341)));
}

TEST(SeriesControlsViewTest, WithoutASeriesOnlyTheTitleAndADisabledStopShow) {
  auto controls = std::make_shared<FakeSeriesControls>();
  SeriesControlsView view(controls);
  EXPECT_FALSE(view.showsProgress());
  // The button stays visible but disabled; only a finishing series puts another line in its place.
  EXPECT_FALSE(view.stopButton()->isHidden());
  EXPECT_FALSE(view.stopButton()->isEnabled());
  EXPECT_TRUE(view.finishingLine()->isHidden());
  // Return has to respect the disabled button and cause no stop.
  QTest::keyClick(&view, Qt::Key_Return);
  EXPECT_EQ(controls->stops(), 0);
}

}  // namespace
}  // namespace quorvel
