/*
 * Drives the capture bar model with pointer, stepping and nudging calls and checks what ends up
 * highlighted, selected or captured. Each test presents the bar through the fixture, sends input,
 * then reads the model back. Captures run as work on main, so a stage that depends on one is
 * checked after main has been drained. A different display layout is put in place between
 * presentations, after a cancel, because the model reads the displays when it is presented.
 */
#include <gtest/gtest.h>

#include <optional>

#include "CaptureBarFixture.h"

namespace quorvel::testing {
namespace {

const CaptureEntry recordArea = CaptureEntry::record(RecordMode::area);
// Matches no display in the layouts used here, so looking it up finds nothing.
const DisplayID unknown{9};

using CaptureBarPointingTest = CaptureBarTest;

TEST_F(CaptureBarPointingTest, AWholeDisplayIsTakenAtOnceOnlyWhenItIsTheOnlyOne) {
  presentAndList(shotArea);
  model->choose(fullScreen);
  // With two displays the entry alone does not say which one to take, so choosing it highlights
  // nothing and the model keeps waiting in the selecting stage.
  EXPECT_EQ(model->highlightedDisplay(), std::nullopt);
  EXPECT_EQ(model->stage(), Stage::selecting(fullScreen));
  model->cancel();

  displays->layout = DisplayLayout{{primaryDisplay()}};
  // Holding the capture keeps the model in the capturing stage after main is drained, which lets
  // the later choice of a window entry prove that entries are ignored there.
  capturer->holdCaptures();
  presentAndList(shotArea);
  model->choose(fullScreen);
  EXPECT_EQ(model->highlightedDisplay(), primary);
  EXPECT_EQ(model->pendingTarget(), ScreenshotTarget(DisplayTarget{primary}));
  main.runUntilIdle();
  EXPECT_EQ(model->stage(), Stage::capturing());

  model->choose(shotWindow);
  EXPECT_EQ(model->stage(), Stage::capturing());
  capturer->releaseCaptures();
}

TEST_F(CaptureBarPointingTest, SwitchingEntriesKeepsTheAreaAndEndsItsDrag) {
  presentAndList(shotArea);
  model->pointerDown({10, 10}, primary);
  model->pointerDragged({110, 60});
  model->choose(recordArea);
  // Only the gesture ends. The rectangle dragged from (10, 10) to (110, 60), 100 by 50, survives
  // the switch to recording and back.
  EXPECT_TRUE(std::holds_alternative<AreaSelection::None>(model->area().gesture));
  EXPECT_EQ(model->area().rect, (ScreenRect{10, 10, 100, 50}));
  EXPECT_EQ(model->options().entry, recordArea);
  model->choose(shotArea);
  EXPECT_EQ(model->area().rect, (ScreenRect{10, 10, 100, 50}));
}

TEST_F(CaptureBarPointingTest, APointerOffTheLayoutOnlyMovesThePointerDisplay) {
  presentAndList(shotArea);
  model->pointerMoved({10, 10}, primary);
  const AreaSelection area = model->area();
  model->pointerMoved({20, 20}, unknown);
  // The aimed area must not react to a position on a display the layout lacks, although the
  // pointer display itself does change to that id.
  EXPECT_EQ(model->area(), area);
  EXPECT_EQ(model->pointerDisplay(), unknown);

  model->choose(fullScreen);
  model->pointerMoved({20, 20}, second);
  EXPECT_EQ(model->highlightedDisplay(), second);
  // The highlight follows the pointer display, so an id outside the layout clears it instead of
  // leaving the second display marked.
  model->pointerMoved({20, 20}, unknown);
  EXPECT_EQ(model->highlightedDisplay(), std::nullopt);
}

TEST_F(CaptureBarPointingTest, APressOnAWindowTakesTheWindowUnderItOrNothing) {
  presentAndList(shotWindow);
  // No sample window lies under this point. The press must leave the stage alone and not settle
  // for some other window.
  model->pointerDown({1300, 850}, primary);
  main.runUntilIdle();
  EXPECT_EQ(model->stage(), Stage::selecting(shotWindow));
  EXPECT_EQ(model->windows().highlighted(), std::nullopt);

  model->pointerDown({100, 100}, primary);
  EXPECT_EQ(model->pendingTarget(), ScreenshotTarget(WindowTarget{browserWindow().id}));
}

TEST_F(CaptureBarPointingTest, LeavingTheOverlaysClearsTheHighlightsUnlessThereIsOneDisplay) {
  presentAndList(fullScreen);
  model->pointerMoved({20, 20}, second);
  model->pointerLeft();
  EXPECT_EQ(model->highlightedDisplay(), std::nullopt);
  model->cancel();

  displays->layout = DisplayLayout{{primaryDisplay()}};
  presentAndList(fullScreen);
  // With one display the highlight stays, since there is no other target the pointer could mean.
  // The two-display case above has to clear it.
  model->pointerLeft();
  EXPECT_EQ(model->highlightedDisplay(), primary);
  model->choose(shotWindow);
  model->pointerMoved({300, 200}, primary);
  ASSERT_TRUE(model->windows().highlighted().has_value());
  model->pointerLeft();
  EXPECT_EQ(model->windows().highlighted(), std::nullopt);
}

TEST_F(CaptureBarPointingTest, StepsThroughDisplaysAndWindowsWrappingAround) {
  presentAndList(fullScreen);
  // Stepping back with nothing highlighted lands on the last display. From there forward wraps to
  // the primary one, and back wraps to the second again.
  EXPECT_TRUE(model->stepDisplay(false));
  EXPECT_EQ(model->highlightedDisplay(), second);
  EXPECT_TRUE(model->stepDisplay(true));
  EXPECT_EQ(model->highlightedDisplay(), primary);
  EXPECT_TRUE(model->stepDisplay(false));
  EXPECT_EQ(model->highlightedDisplay(), second);
  EXPECT_FALSE(model->stepWindow(true));

  model->choose(shotWindow);
  EXPECT_FALSE(model->stepDisplay(true));
  EXPECT_TRUE(model->stepWindow(true));
  EXPECT_EQ(model->windows().highlighted()->id, notesWindow().id);
  EXPECT_TRUE(model->stepWindow(true));
  EXPECT_TRUE(model->stepWindow(true));
  // The first step picked the notes window, and two more come back to it, so the cycle is two
  // windows long.
  EXPECT_EQ(model->windows().highlighted()->id, notesWindow().id);
  model->cancel();

  displays->layout = DisplayLayout{{primaryDisplay()}};
  presentAndList(fullScreen);
  EXPECT_FALSE(model->stepDisplay(true));
}

TEST_F(CaptureBarPointingTest, TheMiddleAreaIsOnTheDisplayThePointerWasLastOn) {
  presentAndList(shotArea);
  model->pointerMoved({5, 5}, second);
  model->pointerLeft();
  EXPECT_TRUE(model->selectMiddleArea());
  EXPECT_EQ(model->area().display->id, second);
  // The area is centred with half the width and height: 480 + 960 + 480 makes 1920 and 270 + 540 +
  // 270 makes 1080.
  EXPECT_EQ(model->area().rect, (ScreenRect{480, 270, 960, 540}));
  EXPECT_FALSE(model->selectMiddleArea());

  model->cancel();
  presentAndList(shotArea);
  // The pointer display is forgotten between presentations, so the middle area now falls on the
  // primary display.
  EXPECT_TRUE(model->selectMiddleArea());
  EXPECT_EQ(model->area().display->id, primary);
}

TEST_F(CaptureBarPointingTest, NudgesByAPixelOrALargeStep) {
  presentAndList(shotArea);
  // Without an area there is nothing to nudge, and the call must not create one.
  model->nudge(AreaSelection::Direction::right, AreaSelection::NudgeMode::move, true);
  EXPECT_EQ(model->area().rect, std::nullopt);
  drawArea({100, 100, 200, 150});
  model->nudge(AreaSelection::Direction::right, AreaSelection::NudgeMode::move, true);
  EXPECT_EQ(model->area().rect, (ScreenRect{110, 100, 200, 150}));
  model->nudge(AreaSelection::Direction::down, AreaSelection::NudgeMode::resize, false);
  // The large step moved x by 10 points. The small step is one pixel, half a point on this
  // display, and resizing downwards adds it to the height: 150 becomes 150.5.
  EXPECT_EQ(model->area().rect, (ScreenRect{110, 100, 200, 150.5}));
}

TEST_F(CaptureBarPointingTest, TheMagnifierFollowsThePointerOverFrozenStillsButNotWhileMoving) {
  presentAndList(shotArea);
  model->pointerMoved({50, 50}, primary);
  ASSERT_TRUE(model->magnifierPixels().has_value());
  const auto atFifty = *model->magnifierPixels();
  model->pointerMoved({52, 70}, primary);
  ASSERT_TRUE(model->magnifierPixels().has_value());
  EXPECT_NE(*model->magnifierPixels(), atFifty);

  drawArea({100, 100, 200, 150});
  // This press lands inside the drawn area, so the drag moves it. No edge is being aimed, and the
  // magnifier goes away.
  model->pointerDown({150, 150}, primary);
  model->pointerDragged({160, 160});
  EXPECT_EQ(model->magnifierPixels(), std::nullopt);

  model->pointerUp();
  model->choose(shotWindow);
  EXPECT_EQ(model->magnifierPixels(), std::nullopt);
}

}  // namespace
}  // namespace quorvel::testing
