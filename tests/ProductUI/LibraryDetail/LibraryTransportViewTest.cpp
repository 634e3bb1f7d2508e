// The transport under an opened recording's video and the hit timeline above its slider.
#include "ProductUI/LibraryDetail/LibraryTransportView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPainterPath>
#include <QShortcut>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <limits>

#include "ProductUI/LibraryDetail/LibraryHitTimelineView.h"
#include "RecordingDetailSamples.h"

namespace quorvel {
namespace {

using Call = FakeLibraryPlayback::Call;

// Each tick is a subpath of its own in the path, so splitting the path gives one polygon per tick,
// and the left edges show their spacing.
std::vector<double> tickLefts(double width) {
  std::vector<double> lefts;
  for (const QPolygonF& tick : LibraryHitTimelineView::ticks(width, 18).toSubpathPolygons()) {
    lefts.push_back(tick.boundingRect().left());
  }
  return lefts;
}

TEST(LibraryHitTimelineTest, TicksStandEveryThreePointsInsideTheMargins) {
  const std::vector<double> hundred = tickLefts(100);
  // Ticks start at 10 and may start no later than width − 10. For 100 points they stand at 10, 13
  // and so on up to 88, which is 78 / 3 + 1 = 27; the next would be at 91.
  ASSERT_EQ(hundred.size(), 27U);
  EXPECT_EQ(hundred.front(), 10);
  EXPECT_EQ(hundred.back(), 88);
  // At 20 points both limits meet at 10 and one tick is left. At 19 the end lies before the start,
  // so there is none.
  EXPECT_EQ(tickLefts(20), std::vector<double>{10});
  EXPECT_TRUE(tickLefts(19).empty());
  EXPECT_EQ(LibraryHitTimelineView::xOf(1, 19), 10) << "no track: every place at 10";
  // Places are fractions of the track between the margins: 10 + 0.5 × 80 = 50.
  EXPECT_EQ(LibraryHitTimelineView::xOf(0.5, 100), 50);
  EXPECT_EQ(LibraryHitTimelineView::xOf(1, 100), 90);
}

class LibraryTransportViewTest : public ::testing::Test {
 protected:
  // Can be called several times in a test; sample, model and view are replaced each time, so
  // pointers taken from the earlier view must not be used afterwards.
  void make(double duration, std::optional<SearchHit> from = std::nullopt) {
    sample = std::make_unique<samples::RecordingDetailSample>(main, duration);
    sample->item.durationSeconds = duration;
    sample->setTexts(samples::spokenWords(10, 5, 1));
    model = sample->started(std::move(from));
    view = std::make_unique<LibraryTransportView>(model, [this] { return route; });
    view->resize(600, 60);
    view->show();
  }

  ManualExecutor main;
  std::unique_ptr<samples::RecordingDetailSample> sample;
  std::shared_ptr<LibraryRecordingDetailModel> model;
  std::optional<LibraryKeysRoute> route;
  // Destroyed before the model and the route that it reads.
  std::unique_ptr<LibraryTransportView> view;
};

TEST_F(LibraryTransportViewTest, TheSliderSpansAtLeastOneSecond) {
  // The slider counts milliseconds and never spans less than 1000, so a length of zero still gives
  // it a range. The top end is 99:59:59, that is 359999 s, which holds for slider and label alike.
  // The label keeps the true length, so 0.4 s reads 00:00.
  for (const auto& [duration, maximum, label] : std::vector<std::tuple<double, int, QString>>{
           {0, 1000, "00:00"}, {0.4, 1000, "00:00"}, {60, 60000, "01:00"}, {500000, 359999000, "99:59:59"}}) {
    make(duration);
    EXPECT_EQ(view->slider()->minimum(), 0);
    EXPECT_EQ(view->slider()->maximum(), maximum) << duration;
    EXPECT_EQ(view->durationLabel()->text(), label) << duration;
  }
}

TEST_F(LibraryTransportViewTest, ThePersonsMovesSeekAndTheModelsUpdatesNever) {
  make(60);
  model->togglePlay();
  sample->playback->advance(12.25);
  main.runUntilIdle();
  // 12.25 s is 12250 on the slider, while the label drops the fraction.
  EXPECT_EQ(view->slider()->value(), 12250);
  EXPECT_EQ(view->timeLabel()->text(), "00:12");
  EXPECT_TRUE(sample->playback->seeks().empty()) << "a time from the player is no seek";

  // Pressed, moved and let go, as in a drag, which may give one seek only. The page step then
  // starts from 30 s and gives the second.
  view->slider()->setSliderDown(true);
  view->slider()->setSliderPosition(30000);
  view->slider()->setSliderDown(false);
  view->slider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  main.runUntilIdle();
  EXPECT_EQ(sample->playback->seeks(), (std::vector<double>{30, 30 + view->slider()->pageStep() / 1000.0}));
}

TEST_F(LibraryTransportViewTest, TheButtonAndSpaceFollowPlayingTheRouteAndFailure) {
  make(60);
  EXPECT_EQ(view->playButton()->text(), "Play");
  EXPECT_TRUE(view->playButton()->toolTip().startsWith("Play"));
  QTest::mouseClick(view->playButton(), Qt::LeftButton);
  main.runUntilIdle();
  EXPECT_TRUE(model->isPlaying().get());
  EXPECT_EQ(view->playButton()->text(), "Pause");
  EXPECT_TRUE(view->playButton()->toolTip().startsWith("Pause"));

  for (const auto& [place, spaceWorks] : std::vector<std::pair<std::optional<LibraryKeys>, bool>>{
           {std::nullopt, true}, {LibraryKeys::opened, true}, {LibraryKeys::searchField, false}}) {
    route = place ? std::optional(LibraryKeysRoute{*place, 1, nullptr}) : std::nullopt;
    // The view reads the route through a callback and can't notice a change by itself, so it has
    // to be told.
    view->routeChanged();
    EXPECT_EQ(view->spaceShortcut()->isEnabled(), spaceWorks);
  }
  route.reset();
  view->routeChanged();
  // The signal is emitted directly, since a real key press would need an active window.
  Q_EMIT view->spaceShortcut()->activated();
  main.runUntilIdle();
  EXPECT_FALSE(model->isPlaying().get());

  model->handle(LibraryPlaybackEvent::failed());
  for (QWidget* control : std::initializer_list<QWidget*>{view->playButton(), view->slider()}) {
    EXPECT_FALSE(control->isEnabled());
  }
  EXPECT_FALSE(view->spaceShortcut()->isEnabled());
}

TEST_F(LibraryTransportViewTest, TheTimelineShowsOnlyPlacesWithinTheRecording) {
  make(60);
  EXPECT_EQ(view->timeline(), nullptr) << "not opened from a hit";
  // The hit is built from the first sample's item before make() replaces that sample.
  make(60, samples::hit(sample->item, SearchSource::spoken, {samples::match("w5", 10)}));
  ASSERT_NE(view->timeline(), nullptr);
  EXPECT_EQ(view->timeline()->hits(), std::vector<double>{10 / 60.0});
  EXPECT_EQ(view->timeline()->playhead(), 10 / 60.0) << "the hit's second opened the recording";
  // 30 s of 60 gives 0.5. The second place lies past the end and NaN is no place at all, so both
  // are left out.
  model->hitSeconds().set(std::vector<double>{30, 400000, std::numeric_limits<double>::quiet_NaN()});
  EXPECT_EQ(view->timeline()->hits(), std::vector<double>{0.5});

  // The strip is a picture only: a click over it reaches what lies under it.
  const QPoint overStrip = view->timeline()->geometry().center();
  // childAt() passes over widgets that are transparent to the mouse, so it must not find the
  // timeline even at the middle of its own area.
  EXPECT_NE(view->childAt(overStrip), view->timeline());
  QApplication::processEvents();
}

}  // namespace
}  // namespace quorvel
