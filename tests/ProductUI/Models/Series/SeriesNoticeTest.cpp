/*
 * Checks how a SeriesState becomes what a person sees: an indicator while a series is running or
 * finishing, a notice for the reminder, an ending or a recovery, and neither for Starting and
 * Idle. No state gives both. The later tests pin down the look and buttons of the notices, then
 * run perform for each button on a ManualExecutor and count the calls that reach a
 * FakeSeriesControls.
 */
#include "ProductUI/Models/Series/SeriesNotice.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/Doubles/FakeSeriesControls.h"
#include "ProductUI/Models/Doubles/SeriesSample.h"
#include "ProductUI/Models/Series/SeriesIndicator.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace {

using Action = SeriesNotice::Action;
using Heading = SeriesNotice::Heading;
using Tone = SeriesNotice::Tone;

// The number comes from the first value of the progress and the flag from the state: Running with
// 0 gives {0, true}, Finishing with 7 gives {7, false}. A count of 0 still gives an indicator.
TEST(SeriesIndicatorTest, OnlyARunningOrFinishingSeriesHasOne) {
  const auto progress = SeriesSample::progress(0, 4, 800);
  EXPECT_EQ(SeriesIndicator::from({SeriesState::Running{progress}}), (SeriesIndicator{0, true}));
  EXPECT_EQ(SeriesIndicator::from({SeriesState::Finishing{SeriesSample::progress(7)}}), (SeriesIndicator{7, false}));
  for (const SeriesState& state : std::vector<SeriesState>{
           {SeriesState::Reminder{}},
           {SeriesState::Starting{}},
           {SeriesState::Ended{SeriesEnding::ran(SeriesEnding::Kind::stopped, 2)}},
           {SeriesState::Recovered{1}},
           {SeriesState::Idle{}},
       }) {
    // The cases carry no name here, so the index of the held alternative tells which state failed.
    EXPECT_FALSE(SeriesIndicator::from(state)) << state.value.index();
  }
}

TEST(SeriesNoticeTest, OnlyTheReminderEndingsAndRecoveriesAreNotices) {
  EXPECT_EQ(SeriesNotice::from({SeriesState::Reminder{}}), SeriesNotice::reminder());
  EXPECT_EQ(SeriesNotice::from({SeriesState::Recovered{3}}), SeriesNotice::recovered(3));
  // The ending must come back whole inside the notice. Equality looks at its count as well as its
  // kind, which is why the two stopped endings at the end of this test differ.
  const auto ending = SeriesEnding::ran(SeriesEnding::Kind::windowGone, 5);
  EXPECT_EQ(SeriesNotice::from({SeriesState::Ended{ending}}), SeriesNotice::ended(ending));
  const auto progress = SeriesSample::progress(1);
  for (const SeriesState& state : std::vector<SeriesState>{
           {SeriesState::Starting{}},
           {SeriesState::Running{progress}},
           {SeriesState::Finishing{progress}},
           {SeriesState::Idle{}},
       }) {
    EXPECT_FALSE(SeriesNotice::from(state)) << state.value.index();
  }
  // A new ending replaces a standing one of the same case.
  EXPECT_NE(SeriesNotice::ended(SeriesEnding::ran(SeriesEnding::Kind::stopped, 1)),
            SeriesNotice::ended(SeriesEnding::ran(SeriesEnding::Kind::stopped, 2)));
}

// One notice with everything read off it. The order of the actions matters, since the vectors are
// compared element by element.
struct SeriesNoticeLook {
  std::string name;
  SeriesNotice notice;
  Heading heading;
  Tone tone;
  std::string symbol;
  std::vector<Action> actions;
};

// The endings fall into three looks. Stopped and atLongest are good and count as saved; a lost
// window or display, sleep, a user switch and a series without a screenshot ask for attention; the
// others are problems. Endings made by ran offer show and ok, while notStarted and noScreenshot,
// which are made without a count, offer ok alone.
TEST(SeriesNoticeTest, EveryNoticeHasItsHeadingToneSymbolAndButtons) {
  using Kind = SeriesEnding::Kind;
  const std::vector<Action> showOk{Action::show, Action::ok};
  const std::vector<Action> okOnly{Action::ok};
  // The count stays at 4 so that only the kind varies between these cases.
  const auto ended = [](Kind kind) { return SeriesNotice::ended(SeriesEnding::ran(kind, 4)); };
  const std::vector<SeriesNoticeLook> cases = {
      {"reminder",
       SeriesNotice::reminder(),
       Heading::reminder,
       Tone::neutral,
       "person.2",
       {Action::cancel, Action::continueSeries}},
      {"recovered", SeriesNotice::recovered(2), Heading::recovered, Tone::good, "checkmark.circle", showOk},
      {"stopped", ended(Kind::stopped), Heading::saved, Tone::good, "checkmark.circle", showOk},
      {"atLongest", ended(Kind::atLongest), Heading::saved, Tone::good, "checkmark.circle", showOk},
      {"diskFull", ended(Kind::diskFull), Heading::stopped, Tone::problem, "exclamationmark.triangle", showOk},
      {"windowGone", ended(Kind::windowGone), Heading::stopped, Tone::attention, "exclamationmark.circle", showOk},
      {"displayGone", ended(Kind::displayGone), Heading::stopped, Tone::attention, "exclamationmark.circle", showOk},
      {"slept", ended(Kind::computerSlept), Heading::stopped, Tone::attention, "exclamationmark.circle", showOk},
      {"userSwitched", ended(Kind::userSwitched), Heading::stopped, Tone::attention, "exclamationmark.circle", showOk},
      {"notAllowed", ended(Kind::notAllowed), Heading::stopped, Tone::problem, "exclamationmark.triangle", showOk},
      {"captureEnded", ended(Kind::captureEnded), Heading::stopped, Tone::problem, "exclamationmark.triangle", showOk},
      {"notSaved", ended(Kind::notSaved), Heading::stopped, Tone::problem, "exclamationmark.triangle", showOk},
      {"notStarted", SeriesNotice::ended(SeriesEnding::notStarted(SeriesRefusal::diskFull)), Heading::notStarted,
       Tone::problem, "exclamationmark.triangle", okOnly},
      {"noScreenshot", SeriesNotice::ended(SeriesEnding::noScreenshot()), Heading::stopped, Tone::attention,
       "exclamationmark.circle", okOnly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.notice.heading(), c.heading);
    EXPECT_EQ(c.notice.tone(), c.tone);
    EXPECT_EQ(c.notice.symbolName(), c.symbol);
    EXPECT_EQ(c.notice.actions(), c.actions);
    // The reminder alone takes the keyboard and has different default and cancel actions. On the
    // other notices both are ok, so show is not the default even though it comes first in the
    // list.
    const bool isReminder = c.name == "reminder";
    EXPECT_EQ(c.notice.takesKeyboard(), isReminder);
    EXPECT_EQ(c.notice.defaultAction(), isReminder ? Action::continueSeries : Action::ok);
    EXPECT_EQ(c.notice.cancelAction(), isReminder ? Action::cancel : Action::ok);
  }
}

// The calls that one press must leave on the controls; in each case below exactly one of the three
// counts is 1.
struct SeriesPerformCase {
  Action action;
  int cancellations = 0;
  int acknowledgements = 0;
  int dismissals = 0;
};

TEST(SeriesNoticeTest, EachButtonCallsItsOperation) {
  // Ok and show expect the same single dismissal, so a notice goes away whichever of the two is
  // pressed.
  for (const auto& c : std::vector<SeriesPerformCase>{
           {Action::cancel, 1, 0, 0},
           {Action::continueSeries, 0, 1, 0},
           {Action::ok, 0, 0, 1},
           {Action::show, 0, 0, 1},
       }) {
    SCOPED_TRACE(static_cast<int>(c.action));
    ManualExecutor main;
    auto controls = std::make_shared<FakeSeriesControls>(SeriesState{SeriesState::Reminder{}});
    // perform is a task, so the counts are read only after the executor has been drained and the
    // task has finished.
    auto done = spawn(main, SeriesNotice::perform(c.action, controls));
    main.runUntilIdle();
    EXPECT_TRUE(done.isFinished());
    EXPECT_EQ(controls->cancellations(), c.cancellations);
    EXPECT_EQ(controls->acknowledgements(), c.acknowledgements);
    EXPECT_EQ(controls->dismissals(), c.dismissals);
    // No button of a notice may stop a series, not even cancel, which has a count of its own.
    EXPECT_EQ(controls->stops(), 0);
  }
}

TEST(SeriesNoticeTest, ContinueReturnsOnlyOnceTheReminderWasAcknowledged) {
  ManualExecutor main;
  auto controls = std::make_shared<FakeSeriesControls>(SeriesState{SeriesState::Reminder{}});
  // Makes the fake withhold its answer to the acknowledgement, so the test can look at perform
  // while it is still waiting.
  controls->holdsAcknowledgement = true;
  auto done = spawn(main, SeriesNotice::perform(Action::continueSeries, controls));
  main.runUntilIdle();
  // Shows that the wait is inside the acknowledgement. Without this check, an unfinished task
  // could also mean that perform never got that far.
  ASSERT_TRUE(controls->isHoldingAcknowledgement());
  EXPECT_FALSE(done.isFinished());
  controls->releaseAcknowledgement();
  // Drained again so that perform can run on to its end after the release.
  main.runUntilIdle();
  EXPECT_TRUE(done.isFinished());
  // The fake has moved from Reminder to Starting by the time perform is done, so a caller that
  // waits for continue finds the reminder already left behind.
  EXPECT_EQ(controls->state(), SeriesState{SeriesState::Starting{}});
}

}  // namespace
}  // namespace quorvel
