/*
 * Checks which indicators and notices a presenter hands to its two callbacks, and in what order.
 * The fixture writes both callbacks into one list, so the order between them is compared too.
 * start() hands on what is there at once; later changes on the fake controls queue a step on the
 * manual executor, which reads the latest values when it runs. Only values that differ from those
 * handed on last reach the callbacks.
 */
#include "ProductUI/Models/Recording/RecordingPresenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ProductUI/Models/Doubles/FakeRecordingControls.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

using Phase = RecordingIndicator::Phase;

// What the presenter handed on, in order.
struct RecordingShown {
  std::optional<RecordingIndicator> indicator;
  std::optional<RecordingNotice> notice;
  // Tells which callback ran. Without it, a removed indicator and a removed notice would both be
  // two nullopts and compare as equal.
  bool isNotice = false;

  bool operator==(const RecordingShown&) const = default;
};

RecordingShown recordingIndicatorShown(std::optional<RecordingIndicator> indicator) {
  return {indicator, std::nullopt, false};
}
RecordingShown recordingNoticeShown(std::optional<RecordingNotice> notice) { return {std::nullopt, notice, true}; }

RecordingIndicator recordingAt(double seconds) { return {Phase::recording, RecordingMode::screen, seconds, true}; }

class RecordingPresenterTest : public ::testing::Test {
 protected:
  // The presenter is made but not started, so a test can first set up the controls and then see
  // what start() itself hands on.
  void SetUp() override {
    presenter = RecordingPresenter::make(
        main, controls,
        [this](const std::optional<RecordingIndicator>& value) { shown.push_back(recordingIndicatorShown(value)); },
        [this](const std::optional<RecordingNotice>& value) { shown.push_back(recordingNoticeShown(value)); });
  }
  // Runs the queue after the change, which gives each call its own step. Tests that want a step to
  // stay pending call the controls directly.
  void set(RecordingState state) {
    controls->setState(std::move(state));
    main.runUntilIdle();
  }

  // Declared first and so destroyed last, after the presenter that was made with it.
  ManualExecutor main;
  std::shared_ptr<FakeRecordingControls> controls = std::make_shared<FakeRecordingControls>();
  std::shared_ptr<RecordingPresenter> presenter;
  std::vector<RecordingShown> shown;
};

TEST_F(RecordingPresenterTest, IdleWithoutRecoveredRecordingsHandsOnNothingAndRecoveredOnesShowAtOnce) {
  presenter->start();
  EXPECT_TRUE(shown.empty());
  presenter->stop();
  controls->setRecoveryMessage(RecordingMessage::recovered(2));
  main.runUntilIdle();
  // The queue is not run after this start(), so the notice must have been handed on inside the
  // call.
  presenter->start();
  EXPECT_EQ(shown, std::vector{recordingNoticeShown(RecordingNotice::recovered(RecordingMessage::recovered(2)))});
}

TEST_F(RecordingPresenterTest, FollowsARecordingThatFailsUntilItsNoticeIsDismissed) {
  presenter->start();
  set(RecordingState::starting(RecordingMode::screen));
  set(FakeRecordingControls::recording(1));
  set(FakeRecordingControls::recording(2));
  const auto failed = RecordingMessage::failed(RecordingFailure::captureEnded, false);
  set(RecordingState::failed(RecordingFailure::captureEnded, std::nullopt));
  // The fake goes back to idle, which takes the notice away. The indicator was already gone and is
  // not handed on a second time.
  controls->dismiss();
  main.runUntilIdle();

  EXPECT_EQ(shown,
            (std::vector{
                recordingIndicatorShown(RecordingIndicator{Phase::starting, RecordingMode::screen, std::nullopt}),
                recordingIndicatorShown(recordingAt(1)),
                recordingIndicatorShown(recordingAt(2)),
                // The item goes before the notice shows.
                recordingIndicatorShown(std::nullopt),
                recordingNoticeShown(RecordingNotice::ended(failed)),
                recordingNoticeShown(std::nullopt),
            }));
}

TEST_F(RecordingPresenterTest, ClockTicksUnderAStandingNoticeRedrawOnlyTheItem) {
  // Both values are set before start(), so the first two entries come from it. The recovered
  // message then stays put, and no further notice entry may follow.
  controls->setRecoveryMessage(RecordingMessage::recovered(1));
  controls->setState(FakeRecordingControls::recording(1));
  presenter->start();
  set(FakeRecordingControls::recording(2));
  set(FakeRecordingControls::finishing(2));
  set(RecordingState::finished({}));
  EXPECT_EQ(shown, (std::vector{
                       recordingIndicatorShown(recordingAt(1)),
                       recordingNoticeShown(RecordingNotice::recovered(RecordingMessage::recovered(1))),
                       recordingIndicatorShown(recordingAt(2)),
                       recordingIndicatorShown(RecordingIndicator{Phase::finishing, RecordingMode::screen, 2, true}),
                       recordingIndicatorShown(std::nullopt),
                   }));
}

TEST_F(RecordingPresenterTest, ChangesInOneTurnMakeOneStepOverTheLatestValues) {
  presenter->start();
  controls->setState(FakeRecordingControls::recording(1));
  controls->setState(FakeRecordingControls::recording(2));
  controls->setRecoveryMessage(RecordingMessage::recovered(1));
  // Three changes share one queued step. It reads only the latest state, so the recording at 1
  // second is never shown.
  EXPECT_EQ(main.pendingCount(), 1u);
  main.runUntilIdle();
  EXPECT_EQ(shown, (std::vector{recordingIndicatorShown(recordingAt(2)),
                                recordingNoticeShown(RecordingNotice::recovered(RecordingMessage::recovered(1)))}));
}

TEST_F(RecordingPresenterTest, AfterStopNothingIsHandedOnAndARestartHandsOnOnlyWhatChanged) {
  presenter->start();
  set(FakeRecordingControls::recording(1));
  presenter->stop();
  set(FakeRecordingControls::recording(5));
  EXPECT_EQ(shown.size(), 1u);
  presenter->start();
  // The second start() adds nothing. The first one handed on 5 seconds, because the last indicator
  // handed on before the stop was at 1.
  presenter->start();
  set(FakeRecordingControls::recording(6));
  EXPECT_EQ(shown, (std::vector{recordingIndicatorShown(recordingAt(1)), recordingIndicatorShown(recordingAt(5)),
                                recordingIndicatorShown(recordingAt(6))}));
}

TEST_F(RecordingPresenterTest, AReleasedPresenterLeavesItsPendingStep) {
  presenter->start();
  controls->setState(FakeRecordingControls::recording(1));
  // The step is still queued at this point. If it kept the presenter alive, the indicator would
  // still arrive in shown.
  presenter.reset();
  main.runUntilIdle();
  EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace quorvel
