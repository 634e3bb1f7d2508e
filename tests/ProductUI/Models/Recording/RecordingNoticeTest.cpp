/*
 * Checks how a recording state is reduced to two optional values: an indicator while a recording
 * is under way, and a notice that asks or tells something. The two from() functions pick the value
 * or give nullopt, and further tables check what the value derives from its contents, such as
 * symbol, clock, heading, tone and buttons. perform() leads back to the controls by turning a
 * chosen button into at most one call. The last test runs the whole circle: it dismisses a notice
 * and feeds the changed state into from() again.
 */
#include "ProductUI/Models/Recording/RecordingNotice.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/Doubles/FakeRecordingControls.h"
#include "ProductUI/Models/Recording/RecordingIndicator.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace {

using Phase = RecordingIndicator::Phase;
using RecordingCall = FakeRecordingControls::Call;

// The 42 seconds and the area mode must come back in each indicator built from this progress, so a
// field that is not carried over shows up.
RecordingProgress noticeProgress(bool microphone, bool silent, bool blank) {
  RecordingProgress progress = FakeRecordingControls::progress(42, microphone);
  progress.mode = RecordingMode::area;
  progress.microphoneIsSilent = silent;
  progress.pictureIsBlank = blank;
  return progress;
}

// For the notices only the presence of a movie counts: stoppedForFullDisk(noticeMovie()) is
// expected to give the message stoppedForFullDisk(true), while a nullopt movie gives false.
RecordedMovie noticeMovie() {
  RecordedMovie movie;
  movie.durationSeconds = 3;
  return movie;
}

// The consent reminder and microphone explainer states carry a request, but the notices expected
// from them hold nothing of it.
const RecordingRequest noticeRequest{RecordingRequest::Target::display(1), RecordingRequest::SystemSound::none, true};

struct IndicatorCase {
  std::string name;
  RecordingState state;
  // nullopt means that the state has no indicator at all, which differs from an indicator without
  // an elapsed time, as in the starting case.
  std::optional<RecordingIndicator> indicator;
};

TEST(RecordingIndicatorTest, ComesOnlyWhileARecordingStartsRunsIsPausedOrFinishes) {
  const auto withAll = noticeProgress(true, true, true);
  // Claims silence without a microphone track. The indicator must then drop the silence warning,
  // because a track that does not exist cannot be silent.
  const auto silentWithoutTrack = noticeProgress(false, true, false);
  // The three booleans at the end of an expected indicator stand for the microphone, its silence
  // and the blank picture. Paused and finishing get the same progress as the recording with every
  // warning, yet true, true, true must become true, false, false: the microphone stays and both
  // warnings go.
  const std::vector<IndicatorCase> cases = {
      {"starting", RecordingState::starting(RecordingMode::app),
       RecordingIndicator{Phase::starting, RecordingMode::app, std::nullopt}},
      {"recording with every warning", RecordingState::recording(withAll),
       RecordingIndicator{Phase::recording, RecordingMode::area, 42, true, true, true}},
      {"silent but without a microphone track", RecordingState::recording(silentWithoutTrack),
       RecordingIndicator{Phase::recording, RecordingMode::area, 42, false, false, false}},
      {"paused clears the warnings", RecordingState::paused(withAll),
       RecordingIndicator{Phase::paused, RecordingMode::area, 42, true, false, false}},
      {"finishing clears the warnings", RecordingState::finishing(withAll),
       RecordingIndicator{Phase::finishing, RecordingMode::area, 42, true, false, false}},
      {"idle", RecordingState::idle(), std::nullopt},
      {"consent reminder", RecordingState::consentReminder(noticeRequest), std::nullopt},
      {"microphone explainer", RecordingState::microphoneExplainer(noticeRequest, MicrophoneAccessState::notAsked),
       std::nullopt},
      {"finished", RecordingState::finished(noticeMovie()), std::nullopt},
      {"stopped for protected content", RecordingState::stoppedForProtectedContent({12, std::nullopt, true}),
       std::nullopt},
      {"stopped for a full disk", RecordingState::stoppedForFullDisk(std::nullopt), std::nullopt},
      {"failed", RecordingState::failed(RecordingFailure::windowGone, std::nullopt), std::nullopt},
      {"refused for a full disk", RecordingState::refusedForFullDisk(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RecordingIndicator::from(c.state), c.indicator);
  }
}

struct PhaseCase {
  Phase phase;
  std::string symbol;
  // The order matters, since the table fills these four by position.
  bool canPause, canResume, canStop, showsMark;
};

// Pause and resume never apply together. Starting can already be stopped though it cannot be
// paused, and finishing takes no button any more. The recording mark shows for starting and
// recording only, so a paused indicator loses it while it can still be stopped.
TEST(RecordingIndicatorTest, EachPhaseHasItsSymbolAndItsButtons) {
  const std::vector<PhaseCase> cases = {
      {Phase::starting, "record.circle", false, false, true, true},
      {Phase::recording, "record.circle.fill", true, false, true, true},
      {Phase::paused, "pause.circle.fill", false, true, true, false},
      {Phase::finishing, "stop.circle", false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    // Mode and time are the same in each case, so the phase alone has to decide the symbol, the
    // buttons and the mark.
    const RecordingIndicator indicator{c.phase, RecordingMode::screen, 1};
    EXPECT_EQ(indicator.symbolName(), c.symbol);
    EXPECT_EQ(indicator.canPause(), c.canPause);
    EXPECT_EQ(indicator.canResume(), c.canResume);
    EXPECT_EQ(indicator.canStop(), c.canStop);
    EXPECT_EQ(indicator.showsRecordingMark(), c.showsMark);
  }
}

TEST(RecordingIndicatorTest, TheClockCountsWholeSecondsAndIsMissingWhileStarting) {
  // The arrow needs an indicator to be there, which the first table expects for starting. Its
  // elapsed time is nullopt, and so is the clock.
  EXPECT_EQ(RecordingIndicator::from(RecordingState::starting(RecordingMode::screen))->clock(), std::nullopt);
  // The fraction is cut off: 65.9 becomes 65, which is one minute and 5 seconds. Rounding would
  // give "1:06".
  RecordingIndicator indicator{Phase::recording, RecordingMode::screen, 65.9};
  EXPECT_EQ(indicator.clock(), "1:05");
  // 3725 is 3600 + 2 * 60 + 5. Once there are hours, the minutes are padded to two digits as well.
  indicator.elapsedSeconds = 3725;
  EXPECT_EQ(indicator.clock(), "1:02:05");
  // Indicators that differ only in their time differ: every tick is handed on.
  EXPECT_NE(indicator, (RecordingIndicator{Phase::recording, RecordingMode::screen, 3726}));
}

struct NoticeCase {
  std::string name;
  RecordingState state;
  // What the controls report about recovered recordings, independent of the state. It can
  // therefore compete with a question or an end for the one notice.
  std::optional<RecordingMessage> recovery;
  std::optional<RecordingNotice> notice;
};

// The order shows in the cases that have two candidates. The consent reminder and the failure each
// win over the recovered message, while idle, finished and recording have no notice of their own
// and let it through. A finished recording alone gives no notice, so success is not announced
// here.
TEST(RecordingNoticeTest, AQuestionComesFirstThenTheEndThenTheRecoveredRecordings) {
  const auto recovered = RecordingMessage::recovered(2);
  const std::vector<NoticeCase> cases = {
      {"idle", RecordingState::idle(), std::nullopt, std::nullopt},
      {"recording", FakeRecordingControls::recording(), std::nullopt, std::nullopt},
      {"finished", RecordingState::finished(noticeMovie()), std::nullopt, std::nullopt},
      {"consent reminder over recovered", RecordingState::consentReminder(noticeRequest), recovered,
       RecordingNotice::consentReminder()},
      {"microphone not asked", RecordingState::microphoneExplainer(noticeRequest, MicrophoneAccessState::notAsked),
       std::nullopt, RecordingNotice::microphoneExplanation()},
      {"microphone refused", RecordingState::microphoneExplainer(noticeRequest, MicrophoneAccessState::refused),
       std::nullopt, RecordingNotice::microphoneRefused()},
      {"microphone allowed asks as refused",
       RecordingState::microphoneExplainer(noticeRequest, MicrophoneAccessState::allowed), std::nullopt,
       RecordingNotice::microphoneRefused()},
      {"protected content", RecordingState::stoppedForProtectedContent({12, std::nullopt, true}), std::nullopt,
       RecordingNotice::ended(RecordingMessage::stoppedForProtectedContent(12, true))},
      {"full disk with a movie", RecordingState::stoppedForFullDisk(noticeMovie()), std::nullopt,
       RecordingNotice::ended(RecordingMessage::stoppedForFullDisk(true))},
      {"failed over recovered", RecordingState::failed(RecordingFailure::noPicture, std::nullopt), recovered,
       RecordingNotice::ended(RecordingMessage::failed(RecordingFailure::noPicture, false))},
      {"refused for a full disk", RecordingState::refusedForFullDisk(), std::nullopt,
       RecordingNotice::ended(RecordingMessage::refusedForFullDisk())},
      {"idle with recovered", RecordingState::idle(), recovered, RecordingNotice::recovered(recovered)},
      {"finished with recovered", RecordingState::finished(noticeMovie()), recovered,
       RecordingNotice::recovered(recovered)},
      {"recording with recovered", FakeRecordingControls::recording(), recovered,
       RecordingNotice::recovered(recovered)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RecordingNotice::from(c.state, c.recovery), c.notice);
  }
}

struct LookCase {
  std::string name;
  RecordingNotice notice;
  // Heading, tone and symbol are derived from the notice when asked for, so these three fields are
  // expectations only and are not part of the notice.
  RecordingNotice::Heading heading;
  RecordingNotice::Tone tone;
  std::string symbol;
};

TEST(RecordingNoticeTest, HeadingToneAndSymbolFollowTheMessage) {
  using Heading = RecordingNotice::Heading;
  using Tone = RecordingNotice::Tone;
  // An ended notice takes its look from its message, and one that holds a recovered message falls
  // back to stopped, problem and the triangle. A recovered notice stays good with a checkmark
  // whatever message it holds. Its heading depends on the count: 2 gives recoveredSeveral, but
  // both 0 and 1 give recovered.
  std::vector<LookCase> cases = {
      {"consent", RecordingNotice::consentReminder(), Heading::beforeRecording, Tone::neutral, "person.2.wave.2"},
      {"explanation", RecordingNotice::microphoneExplanation(), Heading::microphone, Tone::neutral, "mic"},
      {"refused", RecordingNotice::microphoneRefused(), Heading::microphoneOff, Tone::attention, "mic.slash"},
      {"protected", RecordingNotice::ended(RecordingMessage::stoppedForProtectedContent(3, false)), Heading::stopped,
       Tone::attention, "lock.rectangle"},
      {"full disk", RecordingNotice::ended(RecordingMessage::stoppedForFullDisk(false)), Heading::stopped,
       Tone::problem, "externaldrive.badge.exclamationmark"},
      {"refused for a full disk", RecordingNotice::ended(RecordingMessage::refusedForFullDisk()), Heading::notStarted,
       Tone::problem, "externaldrive.badge.exclamationmark"},
      {"ended as recovered", RecordingNotice::ended(RecordingMessage::recovered(1)), Heading::stopped, Tone::problem,
       "exclamationmark.triangle"},
      {"recovered one", RecordingNotice::recovered(RecordingMessage::recovered(1)), Heading::recovered, Tone::good,
       "checkmark.circle"},
      {"recovered none", RecordingNotice::recovered(RecordingMessage::recovered(0)), Heading::recovered, Tone::good,
       "checkmark.circle"},
      {"recovered two", RecordingNotice::recovered(RecordingMessage::recovered(2)), Heading::recoveredSeveral,
       Tone::good, "checkmark.circle"},
      {"recovered another message", RecordingNotice::recovered(RecordingMessage::stoppedForFullDisk(true)),
       Heading::recovered, Tone::good, "checkmark.circle"},
  };
  // A failure while recording stops the recording; every other one never let it start.
  for (const RecordingFailure failure : allRecordingFailures) {
    // The four failures are named one by one while the loop runs over the whole list. A failure
    // added to that list is thus expected to mean notStarted until it is named here.
    const bool whileRecording = failure == RecordingFailure::captureEnded ||
                                failure == RecordingFailure::fileNotWritten || failure == RecordingFailure::noPicture ||
                                failure == RecordingFailure::notPlaced;
    // The saved flag is true for each failure, also for those that never started. The heading must
    // therefore follow the failure and not whether something was saved.
    cases.push_back({std::string(toString(failure)), RecordingNotice::ended(RecordingMessage::failed(failure, true)),
                     whileRecording ? Heading::stopped : Heading::notStarted, Tone::problem,
                     "exclamationmark.triangle"});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.notice.heading(), c.heading);
    EXPECT_EQ(c.notice.tone(), c.tone);
    EXPECT_EQ(c.notice.symbolName(), c.symbol);
  }
}

struct ButtonsCase {
  std::string name;
  RecordingNotice notice;
  std::vector<RecordingNotice::Action> actions;
  // For a question this is its first action. For the other notices it is dismiss, the same button
  // that Return presses.
  RecordingNotice::Action cancel;
  bool isQuestion;
};

TEST(RecordingNoticeTest, QuestionsOfferTheirAnswersWithReturnOnTheLastAndTheOthersOnlyOK) {
  using Action = RecordingNotice::Action;
  const std::vector<ButtonsCase> cases = {
      {"consent",
       RecordingNotice::consentReminder(),
       {Action::cancel, Action::continueRecording},
       Action::cancel,
       true},
      {"explanation",
       RecordingNotice::microphoneExplanation(),
       {Action::cancel, Action::recordWithoutMicrophone, Action::allowMicrophone},
       Action::cancel,
       true},
      {"refused",
       RecordingNotice::microphoneRefused(),
       {Action::cancel, Action::checkMicrophoneAgain, Action::recordWithoutMicrophone},
       Action::cancel,
       true},
      {"ended",
       RecordingNotice::ended(RecordingMessage::refusedForFullDisk()),
       {Action::dismiss},
       Action::dismiss,
       false},
      {"recovered",
       RecordingNotice::recovered(RecordingMessage::recovered(1)),
       {Action::dismiss},
       Action::dismiss,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.notice.actions(), c.actions);
    // The default is taken from the end of the list, so the order of the actions is part of the
    // contract. For the refused microphone it is recordWithoutMicrophone and not
    // checkMicrophoneAgain, which stands in the middle.
    EXPECT_EQ(c.notice.defaultAction(), c.actions.back());
    EXPECT_EQ(c.notice.cancelAction(), c.cancel);
    EXPECT_EQ(c.notice.isQuestion(), c.isQuestion);
  }
}

struct PerformCase {
  RecordingNotice notice;
  RecordingNotice::Action action;
  // Compared as a whole, so an extra call fails the case as much as a missing one. An empty list
  // means that the action reaches no operation.
  std::vector<RecordingCall> calls;
};

// The same dismiss action leads to two operations: dismiss() for an ended notice and
// dismissRecovery() for a recovered one. This is why perform() takes the notice as well as the
// action.
TEST(RecordingNoticeTest, EachButtonCallsItsOneOperation) {
  using Action = RecordingNotice::Action;
  const auto recovered = RecordingNotice::recovered(RecordingMessage::recovered(1));
  const auto ended = RecordingNotice::ended(RecordingMessage::refusedForFullDisk());
  const std::vector<PerformCase> cases = {
      {RecordingNotice::consentReminder(), Action::cancel, {RecordingCall::cancel}},
      {RecordingNotice::consentReminder(), Action::continueRecording, {RecordingCall::acknowledgeConsentReminder}},
      {RecordingNotice::microphoneExplanation(), Action::allowMicrophone, {RecordingCall::allowMicrophone}},
      {RecordingNotice::microphoneExplanation(),
       Action::recordWithoutMicrophone,
       {RecordingCall::recordWithoutMicrophone}},
      {RecordingNotice::microphoneRefused(), Action::checkMicrophoneAgain, {RecordingCall::checkMicrophoneAgain}},
      {ended, Action::dismiss, {RecordingCall::dismiss}},
      {recovered, Action::dismiss, {RecordingCall::dismissRecovery}},
      // Worded for the library; on a notice it does nothing.
      {recovered, Action::show, {}},
  };
  ManualExecutor main;
  for (const auto& c : cases) {
    // The cases have no name, so a failure is traced by the number of its action. Both dismiss
    // cases share one number.
    SCOPED_TRACE(static_cast<int>(c.action));
    const auto controls = std::make_shared<FakeRecordingControls>();
    // The handle is checked because an empty call list would also come from a task that never ran,
    // which matters for the show case.
    auto done = spawn(main, RecordingNotice::perform(c.notice, c.action, controls));
    main.runUntilIdle();
    EXPECT_TRUE(done.isFinished());
    EXPECT_EQ(controls->calls(), c.calls);
  }
}

TEST(RecordingNoticeTest, OKOnRecoveredRecordingsForgetsOnlyThemAndOnAnEndClearsOnlyTheState) {
  ManualExecutor main;
  const auto recovered = RecordingMessage::recovered(1);
  // The fake starts with both an end and a recovered message, so that one dismissal could wrongly
  // clear the two of them.
  const auto controls = std::make_shared<FakeRecordingControls>(
      RecordingState::failed(RecordingFailure::windowGone, std::nullopt), recovered);
  auto notice = RecordingNotice::from(controls->state(), controls->recoveryMessage());
  // An assertion that ends the test, since dismissing another kind of notice would call another
  // operation and make the later checks meaningless.
  ASSERT_EQ(notice->kind, RecordingNotice::Kind::ended);
  spawn(main, RecordingNotice::perform(*notice, RecordingNotice::Action::dismiss, controls));
  main.runUntilIdle();
  EXPECT_EQ(controls->state(), RecordingState::idle());
  EXPECT_EQ(controls->recoveryMessage(), recovered);

  // The state is idle now, so from() falls through to the recovered message that the failure had
  // covered.
  notice = RecordingNotice::from(controls->state(), controls->recoveryMessage());
  EXPECT_EQ(notice, RecordingNotice::recovered(recovered));
  spawn(main, RecordingNotice::perform(*notice, RecordingNotice::Action::dismiss, controls));
  main.runUntilIdle();
  EXPECT_EQ(controls->recoveryMessage(), std::nullopt);
  // Both sources are empty after the second dismissal, and no notice is left to show.
  EXPECT_EQ(RecordingNotice::from(controls->state(), controls->recoveryMessage()), std::nullopt);
}

}  // namespace
}  // namespace quorvel
