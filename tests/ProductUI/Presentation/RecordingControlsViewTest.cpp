/*
 * Checks the recording controls by building a RecordingControlsView over a fake that starts in a
 * chosen RecordingState. The first two tests compare what the view shows straight after
 * construction, without running the executor. The last one presses keys in an exposed window,
 * drains the ManualExecutor after each press so that the answer reaches the fake and the new state
 * comes back, and then reads the calls the fake noted.
 */
#include "ProductUI/Presentation/RecordingControlsView.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "ProductUI/Models/Doubles/FakeRecordingControls.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StatusPill.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/MonoClock.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

using ControlsCall = FakeRecordingControls::Call;

// One state and the whole look expected for it. The last three flags say whether the microphone
// badge and the two warning notes are visible, so each row also states what has to stay hidden.
struct ControlsCase {
  std::string name;
  RecordingState state;
  QString pill;
  StatusPill::Style style;
  bool dot;
  QString clock;
  Palette::Token clockToken;
  QString pause;
  bool pauseEnabled;
  bool stopEnabled;
  bool badge;
  bool blankNote;
  bool silentNote;
};

// Both warnings at once, five seconds in. The blank picture is written through progress, which
// therefore has to be set in the state the fake returns.
RecordingState blankSilentRecording() {
  RecordingState state = FakeRecordingControls::recordingWithSilentMicrophone(5);
  state.progress->pictureIsBlank = true;
  return state;
}

// Only the kind changes, and progress still carries both warnings. The paused row can thus prove
// that the view hides the notes because of the phase, not because the data is gone.
RecordingState blankSilentPaused() {
  RecordingState state = blankSilentRecording();
  state.kind = RecordingState::Kind::paused;
  return state;
}

TEST(RecordingControlsViewTest, EachPhaseShowsItsPillClockNotesAndButtons) {
  using Style = StatusPill::Style;
  using Token = Palette::Token;
  RecordingState withoutMicrophone = RecordingState::recording(FakeRecordingControls::progress(65));
  // The clock is minutes and two-digit seconds: 65 seconds give 1:05 and 5 give 0:05. Starting has
  // no progress, so it shows 0:00 in the tertiary colour. Stop works from starting on, while Pause
  // has to wait for the recording, and finishing disables both.
  const std::vector<ControlsCase> cases = {
      {"starting", RecordingState::starting(RecordingMode::area), "Starting…", Style::neutral, false, "0:00",
       Token::textTertiary, "Pause", false, true, false, false, false},
      {"recording", FakeRecordingControls::recording(65), "Recording", Style::recording, true, "1:05",
       Token::textPrimary, "Pause", true, true, true, false, false},
      {"without a microphone", withoutMicrophone, "Recording", Style::recording, true, "1:05", Token::textPrimary,
       "Pause", true, true, false, false, false},
      {"blank and silent", blankSilentRecording(), "Recording", Style::recording, true, "0:05", Token::textPrimary,
       "Pause", true, true, true, true, true},
      {"paused clears the warnings", blankSilentPaused(), "Paused", Style::warning, false, "0:05", Token::textPrimary,
       "Resume", true, true, true, false, false},
      {"finishing", FakeRecordingControls::finishing(65), "Finishing…", Style::neutral, false, "1:05",
       Token::textPrimary, "Pause", false, false, true, false, false},
  };
  ManualExecutor main;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new view for each row, so nothing left from the previous phase can make a row pass.
    RecordingControlsView view(main, std::make_shared<FakeRecordingControls>(c.state));
    ASSERT_TRUE(view.showsRecording());
    EXPECT_TRUE(view.idleLine()->isHidden());
    EXPECT_EQ(view.pill()->text(), c.pill);
    EXPECT_EQ(view.pill()->style(), c.style);
    EXPECT_EQ(view.pill()->showsDot(), c.dot);
    EXPECT_EQ(view.clock()->text(), c.clock);
    EXPECT_EQ(view.clock()->palette().color(QPalette::WindowText), Palette::color(c.clockToken));
    EXPECT_EQ(view.pauseButton()->text(), c.pause);
    EXPECT_EQ(view.pauseButton()->isEnabled(), c.pauseEnabled);
    EXPECT_EQ(view.stopButton()->isEnabled(), c.stopEnabled);
    // isHidden() reports whether the widget itself was hidden. isVisible() would be false for
    // every child here, because the view is not shown on screen.
    EXPECT_EQ(!view.microphoneBadge()->isHidden(), c.badge);
    EXPECT_EQ(!view.blankPictureNote()->isHidden(), c.blankNote);
    EXPECT_EQ(!view.silentMicrophoneNote()->isHidden(), c.silentNote);
    EXPECT_EQ(view.width(), RecordingControlsView::fixedWidth);
  }
}

TEST(RecordingControlsViewTest, WithoutARecordingOnlyTheIdleLineShows) {
  ManualExecutor main;
  // Finished and failed count as no recording here, just like idle.
  for (const RecordingState& state : {RecordingState::idle(), RecordingState::finished({}),
                                      RecordingState::failed(RecordingFailure::noPicture, std::nullopt)}) {
    RecordingControlsView view(main, std::make_shared<FakeRecordingControls>(state));
    EXPECT_FALSE(view.showsRecording());
    EXPECT_FALSE(view.idleLine()->isHidden());
  }
}

TEST(RecordingControlsViewTest, SpacePausesAndResumesEvenFromAFocusedStopAndReturnStops) {
  ManualExecutor main;
  const auto controls = std::make_shared<FakeRecordingControls>(FakeRecordingControls::recording(3));
  RecordingControlsView view(main, controls);
  view.show();
  // Focus and key handling need a window that is really on screen, so the test stops here if it is
  // not exposed in time.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, testing::patienceMs));
  // Tab focus only: a mouse click on Stop does not move the keyboard focus to it.
  EXPECT_EQ(view.stopButton()->focusPolicy(), Qt::TabFocus);
  view.stopButton()->setFocus(Qt::TabFocusReason);
  // A focused Qt button normally takes Space as a click. Sending the key to Stop proves that the
  // view turns it into pause or resume instead, and the list of calls below would show a stop
  // otherwise.
  QTest::keyClick(view.stopButton(), Qt::Key_Space);
  main.runUntilIdle();
  EXPECT_EQ(view.pauseButton()->text(), "Resume");
  QTest::keyClick(view.stopButton(), Qt::Key_Space);
  main.runUntilIdle();
  EXPECT_EQ(view.pauseButton()->text(), "Pause");
  QTest::keyClick(&view, Qt::Key_Return);
  main.runUntilIdle();
  // The exact list also proves that each key press caused one call and no more.
  EXPECT_EQ(controls->calls(), (std::vector{ControlsCall::pause, ControlsCall::resume, ControlsCall::stop}));
  // A focused control may be disabled a turn later.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view.stopButton()->isEnabled(); }, testing::patienceMs))
      << "never disabled while finishing";
}

}  // namespace
}  // namespace quorvel
