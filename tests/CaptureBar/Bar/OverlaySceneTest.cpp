/*
 * Checks the scene the model describes for the overlay on each display: shading, the clear part,
 * handles, crosshair, magnifier and outline. Tests bring the model to a stage with pointer calls
 * and compare its scene with a base scene, changed only where a difference is expected. Displays
 * are asked one at a time, so tests also check that the other display is left as it should be.
 * Comparing whole scenes makes an unexpected extra element fail as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CaptureBarFixture.h"

namespace quorvel::testing {
namespace {

// Supplies the plain scene the expectations start from and a check that both displays of the
// fixture show nothing.
class OverlaySceneTest : public CaptureBarTest {
 protected:
  // The shaded, pointer-taking scene of a display with nothing chosen.
  static OverlayScene base() {
    OverlayScene scene;
    scene.isShown = true;
    scene.isShaded = true;
    scene.takesPointer = true;
    return scene;
  }

  void expectEveryDisplayHidden() {
    for (DisplayID id : {primary, second}) EXPECT_EQ(model->scene(id), OverlayScene::hidden);
  }
};

TEST_F(OverlaySceneTest, OnlyTheChoosingAndCountingStagesShowOverlays) {
  expectEveryDisplayHidden();
  EXPECT_FALSE(model->showsBarWindow());

  lister = std::make_shared<FakeWindowLister>(FakeWindowLister::sampleWindows(),
                                              WindowListingError::screenRecordingNotAllowed());
  model = makeModel();
  presentAndList(shotArea);
  // While the permission is being explained, the bar's window stays up to carry the notice, but no
  // display is covered.
  expectEveryDisplayHidden();
  EXPECT_TRUE(model->showsNotice());
  EXPECT_TRUE(model->showsBarWindow());
  EXPECT_FALSE(model->showsOverlays());

  model->cancel();
  expectEveryDisplayHidden();
  model->dismiss();
  // The lister still reports the missing permission. Main is deliberately not run after this, so
  // the bar is seen while selecting, before the listing answers.
  model->present(std::nullopt);
  EXPECT_EQ(model->scene(primary), base());
  EXPECT_EQ(model->scene(second), base());
  EXPECT_EQ(model->scene(DisplayID{9}), OverlayScene::hidden);
  EXPECT_TRUE(model->showsOverlays());
  EXPECT_FALSE(model->showsNotice());
}

TEST_F(OverlaySceneTest, AnAreaShowsItsHandlesOnceDrawnAndTheMagnifierWhileAiming) {
  presentAndList(shotArea);
  EXPECT_EQ(model->scene(primary), base());

  model->pointerDown({100, 100}, primary);
  model->pointerDragged({300, 250});
  OverlayScene drawing = model->scene(primary);
  // The drag from (100, 100) to (300, 250) clears 200 by 150 points. The size is given in pixels,
  // two per point here, so it reads 400 by 300.
  EXPECT_EQ(drawing.clear, (ScreenRect{100, 100, 200, 150}));
  EXPECT_EQ(drawing.size, (PixelSize{400, 300}));
  // Handles wait for the end of the drag, while the crosshair and magnifier help to place the
  // moving corner.
  EXPECT_TRUE(drawing.handles.empty());
  EXPECT_EQ(drawing.crosshair, (ScreenPoint{300, 250}));
  ASSERT_TRUE(drawing.magnifier.has_value());
  EXPECT_EQ(drawing.magnifierPixels, model->magnifierPixels());
  EXPECT_TRUE(drawing.magnifierPixels.has_value());
  EXPECT_EQ(model->scene(second), base());

  model->pointerUp();
  OverlayScene drawn = model->scene(primary);
  // Eight handles run around the rectangle from its top left corner, with edge middles in between:
  // (100 + 300) / 2 is 200 and (100 + 250) / 2 is 175.
  EXPECT_EQ(drawn.handles,
            (std::vector<ScreenPoint>{
                {100, 100}, {200, 100}, {300, 100}, {300, 175}, {300, 250}, {200, 250}, {100, 250}, {100, 175}}));
  // Inside the area a press would move it, so there is nothing to aim and the crosshair is hidden.
  // Outside, at x 350, it comes back.
  model->pointerMoved({150, 150}, primary);
  EXPECT_FALSE(model->scene(primary).crosshair.has_value());
  model->pointerMoved({350, 150}, primary);
  EXPECT_EQ(model->scene(primary).crosshair, (ScreenPoint{350, 150}));

  model->pointerDown({150, 150}, primary);
  model->pointerDragged({160, 150});
  EXPECT_FALSE(model->scene(primary).crosshair.has_value());
  EXPECT_FALSE(model->scene(primary).magnifier.has_value());
  model->pointerUp();

  // The move before this shifted the area by 10, so it spans x 110 to 310 and y 100 to 250. The
  // press at y 252 falls just below it, so the drag is no move and both aiming aids return.
  model->pointerDown({302, 252}, primary);
  model->pointerDragged({320, 270});
  EXPECT_TRUE(model->scene(primary).crosshair.has_value());
  EXPECT_TRUE(model->scene(primary).magnifier.has_value());
}

TEST_F(OverlaySceneTest, AWindowAcrossTwoDisplaysIsClearOnBoth) {
  const ListedWindow across{WindowID{77}, {1240, 100, 400, 300}, primary, "Example Player", std::nullopt, false};
  lister = std::make_shared<FakeWindowLister>(std::vector<ListedWindow>{across}, std::nullopt);
  model = makeModel();
  presentAndList(shotWindow);
  model->pointerMoved({1300, 200}, primary);

  const OverlayScene onPrimary = model->scene(primary);
  EXPECT_EQ(onPrimary.clear, (ScreenRect{1240, 100, 400, 300}));
  EXPECT_TRUE(onPrimary.clearIsWindow);
  EXPECT_EQ(onPrimary.windowAppName, "Example Player");
  const OverlayScene onSecond = model->scene(second);
  // The same frame in the second display's own coordinates: x goes from 1240 to -200, a shift of
  // 1440, and y from 100 to 380. The rectangle is not clipped, so the part with negative x lies
  // off this display.
  EXPECT_EQ(onSecond.clear, (ScreenRect{-200, 380, 400, 300}));
  EXPECT_EQ(onSecond.windowAppName, "Example Player");
}

TEST_F(OverlaySceneTest, AHighlightedDisplayIsOutlinedAlone) {
  presentAndList(CaptureEntry::shot(ShotMode::fullScreen));
  model->pointerMoved({10, 10}, second);
  OverlayScene outlined = base();
  // The outline replaces the shading on the highlighted display, while the other one stays shaded.
  outlined.isShaded = false;
  outlined.outlinesDisplay = true;
  EXPECT_EQ(model->scene(second), outlined);
  EXPECT_EQ(model->scene(primary), base());
}

TEST_F(OverlaySceneTest, ACountdownShowsItsTargetAndLetsThePointerThrough) {
  model->setOptions(withSelfTimer(SelfTimer::fiveSeconds));
  presentAndList(shotWindow);
  model->pointerMoved({300, 200}, primary);
  model->confirm();
  main.runUntilIdle();
  ASSERT_EQ(model->stage(), Stage::countingDown(5));
  EXPECT_TRUE(model->showsOverlays());

  OverlayScene counting = base();
  // During the countdown the overlay must let clicks through, so that the user can arrange what is
  // about to be captured.
  counting.takesPointer = false;
  counting.clear = notesWindow().frame;
  counting.clearIsWindow = true;
  counting.windowAppName = notesWindow().appName;
  EXPECT_EQ(model->scene(primary), counting);
  model->cancel();

  presentAndList(shotArea);
  drawArea({100, 100, 200, 150});
  model->confirm();
  main.runUntilIdle();
  // The timer setting is still in force for this second presentation. The area stays clear, but
  // its handles and pixel size are not part of the expected scene.
  counting = base();
  counting.takesPointer = false;
  counting.clear = ScreenRect{100, 100, 200, 150};
  EXPECT_EQ(model->scene(primary), counting);
  // The second display holds no part of the area. It stays shaded with nothing clear, yet lets the
  // pointer through as well.
  counting.clear.reset();
  EXPECT_EQ(model->scene(second), counting);
}

}  // namespace
}  // namespace quorvel::testing
