/*
 * Checks that SeriesPresenter turns the states of the controls into two callbacks, one for the
 * indicator and one for the notice, and calls each only when its value changes. The fixture logs
 * both in one list, so the tests compare values and order together. After start, a state change
 * queues a step on the ManualExecutor, and that step works from the state it finds when it runs.
 * Stopping or releasing the presenter must keep a queued step from handing on anything.
 */
#include "ProductUI/Models/Series/SeriesPresenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/Doubles/FakeSeriesControls.h"
#include "ProductUI/Models/Doubles/SeriesSample.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

// What the presenter handed on, in order: "indicator" or "notice" with its value.
struct SeriesShown {
  std::optional<SeriesIndicator> indicator;
  std::optional<SeriesNotice> notice;
  // Needed because both values can be empty: a callback with nullopt means that its item was taken
  // away, and only this flag tells which item it was.
  bool isNotice = false;

  bool operator==(const SeriesShown&) const = default;
};

SeriesShown indicatorShown(std::optional<SeriesIndicator> indicator) { return {indicator, std::nullopt, false}; }
SeriesShown noticeShown(std::optional<SeriesNotice> notice) { return {std::nullopt, notice, true}; }

class SeriesPresenterTest : public ::testing::Test {
 protected:
  // The presenter is made but not started, so a test can put the controls into a state first.
  void SetUp() override { make(); }

  void make() {
    presenter = SeriesPresenter::make(
        main, controls, [this](const std::optional<SeriesIndicator>& value) { shown.push_back(indicatorShown(value)); },
        [this](const std::optional<SeriesNotice>& value) { shown.push_back(noticeShown(value)); });
  }
  // Drains the executor after the change, so each call is a step of its own. Tests that need
  // several changes in one step, or a step left pending, set the state on the controls directly.
  void set(SeriesState state) {
    controls->setState(std::move(state));
    main.runUntilIdle();
  }

  ManualExecutor main;
  std::shared_ptr<FakeSeriesControls> controls = std::make_shared<FakeSeriesControls>();
  std::shared_ptr<SeriesPresenter> presenter;
  std::vector<SeriesShown> shown;
};

TEST_F(SeriesPresenterTest, IdleAndStartingHandOnNothing) {
  presenter->start();
  set({SeriesState::Starting{}});
  set({SeriesState::Idle{}});
  EXPECT_TRUE(shown.empty());
}

TEST_F(SeriesPresenterTest, FollowsASeriesFromReminderToItsDismissedEnding) {
  controls->setState({SeriesState::Reminder{}});
  presenter->start();
  // The state found at start is handed on at once; the executor has not run yet.
  EXPECT_EQ(shown, std::vector{noticeShown(SeriesNotice::reminder())});

  set({SeriesState::Starting{}});
  set({SeriesState::Running{SeriesSample::progress(0)}});
  // Unchanged pictures and bytes alone change nothing shown.
  set({SeriesState::Running{SeriesSample::progress(0, 5, 1000)}});
  set({SeriesState::Running{SeriesSample::progress(1, 5, 2000)}});
  set({SeriesState::Finishing{SeriesSample::progress(1, 5, 2000)}});
  const auto ending = SeriesEnding::ran(SeriesEnding::Kind::stopped, 1);
  set({SeriesState::Ended{ending}});
  set({SeriesState::Idle{}});

  // Seven changes follow the reminder. The second Running adds no entry because its count is still
  // 0, and Ended adds two, which makes eight entries in all.
  EXPECT_EQ(shown, (std::vector{
                       noticeShown(SeriesNotice::reminder()),
                       noticeShown(std::nullopt),
                       indicatorShown(SeriesIndicator{0, true}),
                       indicatorShown(SeriesIndicator{1, true}),
                       indicatorShown(SeriesIndicator{1, false}),
                       // The item goes before the ended notice shows.
                       indicatorShown(std::nullopt),
                       noticeShown(SeriesNotice::ended(ending)),
                       noticeShown(std::nullopt),
                   }));
  EXPECT_EQ(presenter->indicator(), std::nullopt);
  EXPECT_EQ(presenter->notice(), std::nullopt);
}

TEST_F(SeriesPresenterTest, ChangesInOneTurnMakeOneStepOverTheLatestState) {
  presenter->start();
  controls->setState({SeriesState::Running{SeriesSample::progress(2)}});
  controls->setState({SeriesState::Running{SeriesSample::progress(3)}});
  // The second change finds a step already queued and adds none. The count 2 is never shown, as
  // the step sees only the latest state with 3.
  EXPECT_EQ(main.pendingCount(), 1u);
  main.runUntilIdle();
  EXPECT_EQ(shown, std::vector{indicatorShown(SeriesIndicator{3, true})});
}

TEST_F(SeriesPresenterTest, StartingTwiceFollowsOnce) {
  presenter->start();
  // Starting a presenter that already follows must neither queue extra work nor repeat a value:
  // one change still gives one entry.
  presenter->start();
  set({SeriesState::Running{SeriesSample::progress(2)}});
  EXPECT_EQ(shown, std::vector{indicatorShown(SeriesIndicator{2, true})});
}

TEST_F(SeriesPresenterTest, AfterStopAScheduledStepHandsOnNothing) {
  presenter->start();
  controls->setState({SeriesState::Running{SeriesSample::progress(2)}});
  // The step is already queued at this point, so it has to notice when it runs that the presenter
  // no longer follows. The Recovered state set later must not be picked up either.
  presenter->stop();
  main.runUntilIdle();
  set({SeriesState::Recovered{1}});
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(presenter->isFollowing());
}

TEST_F(SeriesPresenterTest, AReleasedPresenterLeavesItsPendingStep) {
  presenter->start();
  controls->setState({SeriesState::Running{SeriesSample::progress(2)}});
  // Released with a step still queued. The executor runs that step all the same, so the step must
  // not keep the presenter alive and hand on its indicator.
  presenter.reset();
  main.runUntilIdle();
  EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace quorvel
