// The overlay controller by stage with off-screen windows: which windows are in, which takes the
// keyboard, whether the overlays take the pointer, how the bar floats and where it stands, and the
// pointer routing of the overlays.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QRegion>
#include <QSize>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

#include "CaptureBarFixture.h"
#include "ProductUI/Widgets/CaptureBar/CaptureBarView.h"
#include "ProductUI/Widgets/CaptureBar/CaptureBarWindowView.h"
#include "ProductUI/Widgets/CaptureBar/CaptureOverlayController.h"
#include "ProductUI/Widgets/CaptureBar/CaptureOverlayView.h"
#include "ProductUI/Widgets/CaptureBar/CapturePanels.h"
#include "ProductUI/Widgets/CaptureBar/CapturePointerView.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

using testing::shotArea;
using testing::primary;
using testing::second;
// The second display in the global space of windows: right of the primary, 280 points higher.
const QRect secondFrame(1440, -280, 1920, 1080);

// Runs the controller against a windowing whose callbacks write to logs instead of acting on a
// screen. calls holds the window operations in order as readable text, so a test can compare exact
// sequences, and tests clear it to judge a single step alone.
class CaptureOverlayControllerTest : public testing::CaptureBarTest {
 protected:
  void SetUp() override {
    lister = windowLister;
    model = makeModel();
    CaptureWindowing windowing = CaptureWindowing::offscreen({100, 100}, true);
    // name() goes through controller, which is still null while the constructor below runs, so
    // these callbacks rely on no window being ordered before the assignment.
    windowing.orderFront = [this](QWidget& window) { calls.push_back("front " + name(window)); };
    windowing.makeKey = [this](QWidget& window) { calls.push_back("key " + name(window)); };
    // One call becomes one entry, with its windows joined by a plus sign. An entry such as "out
    // overlay 1 + overlay 2 + bar" therefore proves that the three went out in a single call, not
    // one after another.
    windowing.orderOut = [this](const std::vector<QWidget*>& windows) {
      std::string together;
      for (QWidget* window : windows) together += (together.empty() ? "out " : " + ") + name(*window);
      calls.push_back(together);
    };
    windowing.pointerLocation = [this] { return pointer; };
    windowing.showCrosshair = [this](bool crosshair) { crosshairs.push_back(crosshair); };
    windowing.keepWindowPixels = [this] {
      calls.push_back("keep");
      // The token points at the fixture but does not own it: its deleter deletes nothing and just
      // logs "give back" when the last holder lets go. That is how tests see when the kept pixels
      // are released.
      return std::shared_ptr<const void>(this, [this](const void*) { calls.push_back("give back"); });
    };
    controller = std::make_unique<CaptureOverlayController>(model, main, "Quorvel", windowing);
    controller->prepare(displays->layout);
  }
  void TearDown() override {
    CaptureBarTest::TearDown();
    controller.reset();
  }

  std::string name(const QWidget& window) const {
    if (&window == controller->barPanel()) return "bar";
    // Whatever is neither the bar nor the primary's overlay counts as overlay 2, so an overlay the
    // controller has already let go of still gets a name. This works for two displays; a third
    // would need a case of its own.
    return &window == controller->overlayPanel(primary) ? "overlay 1" : "overlay 2";
  }

  QRect primaryFrame() const { return {0, 0, 1440, 900}; }

  std::shared_ptr<FakeWindowLister> windowLister =
      std::make_shared<FakeWindowLister>(FakeWindowLister::sampleWindows(), std::nullopt);
  ScreenPoint pointer{100, 100};
  std::vector<std::string> calls;
  std::vector<bool> crosshairs;
  std::unique_ptr<CaptureOverlayController> controller;
};

TEST_F(CaptureOverlayControllerTest, PreparesOneHiddenOverlayPerDisplay) {
  EXPECT_EQ(controller->overlayDisplays(), (std::vector<DisplayID>{primary, second}));
  EXPECT_EQ(controller->overlayFrame(primary), primaryFrame());
  EXPECT_EQ(controller->overlayFrame(second), secondFrame);
  EXPECT_EQ(controller->overlayFrame(DisplayID{9}), std::nullopt);
  EXPECT_FALSE(controller->overlaysAreShown());
  EXPECT_FALSE(controller->barIsShown());
  EXPECT_TRUE(calls.empty());
}

TEST_F(CaptureOverlayControllerTest, FollowsTheStage) {
  presentAndList(shotArea);
  // Other windows' pixels, which captures read beneath the panels, are kept from before they show.
  EXPECT_EQ(calls, (std::vector<std::string>{"keep", "front overlay 1", "front overlay 2", "front bar", "key bar"}));
  EXPECT_TRUE(controller->overlaysAreShown());
  EXPECT_TRUE(controller->barIsShown());
  EXPECT_EQ(controller->overlayIgnoresPointer(primary), false);
  EXPECT_FALSE(controller->barFloatsLow());
  EXPECT_TRUE(controller->windowsAreHiddenFromOtherReaders());
  EXPECT_TRUE(controller->windowsKeepTheirPlace());
  ASSERT_TRUE(controller->lastPresentation());
  EXPECT_EQ(controller->lastPresentation()->displays, 2);
  const QRect bar = *controller->barFrame();
  EXPECT_EQ(bar.size(), controller->barView()->sizeHint());
  // The bar is centred on the primary display, where the pointer is: 1440 / 2 = 720. Its lower
  // edge is 72 points above the display's, at 900 - 72 = 828. The sums are written out because
  // QRect::bottom() gives top + height - 1, one less than the edge meant here.
  EXPECT_EQ(bar.left() + bar.width() / 2, 720);
  EXPECT_EQ(bar.top() + bar.height(), 900 - 72);
  // The scene knows the pointer before it moves.
  EXPECT_EQ(crosshairs, std::vector<bool>{true});

  countDownArea({100, 100, 200, 150});
  ASSERT_EQ(model->stage(), Stage::countingDown(5));
  // The overlays stay in during the countdown but let the pointer through on both displays, so
  // clicks reach what lies beneath.
  EXPECT_TRUE(controller->overlaysAreShown());
  EXPECT_EQ(controller->overlayIgnoresPointer(primary), true);
  EXPECT_EQ(controller->overlayIgnoresPointer(second), true);

  calls.clear();
  model->cancel();
  settle();
  EXPECT_EQ(model->stage(), Stage::hidden());
  // The pixels are given back after the windows are out, and the bar leaves in the same call as
  // the overlays.
  EXPECT_EQ(calls, (std::vector<std::string>{"out overlay 1 + overlay 2 + bar", "give back"}));
  EXPECT_FALSE(controller->overlaysAreShown());
  EXPECT_FALSE(controller->barIsShown());
}

// A shot reads the screen after the panels are out: the pixels stay kept until it is done.
TEST_F(CaptureOverlayControllerTest, OtherWindowsPixelsAreKeptUntilTheShotHasReadTheScreen) {
  presentAndList(shotArea);
  drawArea({100, 100, 200, 150});
  // A held capture leaves the model in the capturing stage, which makes the time between the
  // panels leaving and the shot finishing observable.
  capturer->holdCaptures();
  calls.clear();
  model->confirm();
  settle();
  ASSERT_EQ(model->stage(), Stage::capturing());
  EXPECT_EQ(calls, std::vector<std::string>{"out overlay 1 + overlay 2 + bar"});
  capturer->releaseCaptures();
  settle();
  EXPECT_EQ(model->stage(), Stage::hidden());
  EXPECT_EQ(calls, (std::vector<std::string>{"out overlay 1 + overlay 2 + bar", "give back"}));
}

TEST_F(CaptureOverlayControllerTest, TheBarsKeysGoToTheModel) {
  presentAndList(shotArea);
  QKeyEvent window(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier);
  // Sent to the QWindow behind the panel, so the key takes the panel's own dispatch and no handler
  // is called directly.
  QCoreApplication::sendEvent(controller->barPanel()->windowHandle(), &window);
  EXPECT_EQ(model->stage(), Stage::selecting(CaptureEntry::shot(ShotMode::window)));
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(controller->barPanel()->windowHandle(), &escape);
  settle();
  EXPECT_EQ(model->stage(), Stage::hidden());
  EXPECT_FALSE(controller->barIsShown());
}

TEST_F(CaptureOverlayControllerTest, ANoticeCentresTheBarAndFloatsItLowUntilTheBarComesBack) {
  windowLister->setError(WindowListingError::screenRecordingNotAllowed());
  // (2000, 0) lies on the second display, which spans 1440 to 3360 across and -280 to 800 down, so
  // the bar must go there and not to the primary.
  pointer = {2000, 0};
  presentAndList(shotArea);
  ASSERT_EQ(model->stage(), Stage::explainingScreenRecording(false));
  EXPECT_FALSE(controller->overlaysAreShown());
  EXPECT_TRUE(controller->barIsShown());
  EXPECT_TRUE(controller->barFloatsLow());
  QRect bar = *controller->barFrame();
  EXPECT_NEAR(bar.center().x(), secondFrame.center().x(), 1);
  EXPECT_NEAR(bar.center().y(), secondFrame.center().y(), 1);

  windowLister->setError(std::nullopt);
  // With the error gone, the request goes on to the normal presentation: the overlays come in and
  // the bar moves from the centre to its usual place, with its lower edge at -280 + 1080 - 72 =
  // 728.
  spawn(main, model->requestScreenRecording());
  settle();
  ASSERT_TRUE(controller->overlaysAreShown());
  EXPECT_FALSE(controller->barFloatsLow());
  bar = *controller->barFrame();
  EXPECT_NEAR(bar.center().x(), secondFrame.center().x(), 1);
  EXPECT_EQ(bar.top() + bar.height(), secondFrame.top() + secondFrame.height() - 72);
}

TEST_F(CaptureOverlayControllerTest, AGrowingBarKeepsItsCentreAndBottomEdge) {
  presentAndList(shotArea);
  // Moved away from the default place, so keeping this position cannot be confused with placing
  // the bar anew.
  controller->barPanel()->move(300, 400);
  const QRect before = *controller->barFrame();
  model->choose(CaptureEntry::record(RecordMode::screen));
  const QRect after = *controller->barFrame();
  EXPECT_GT(after.height(), before.height());
  EXPECT_NEAR(after.center().x(), before.center().x(), 1);
  EXPECT_EQ(after.bottom(), before.bottom());
}

TEST_F(CaptureOverlayControllerTest, ALostDisplayIsClosedAtTheNextPresentation) {
  presentAndList(shotArea);
  model->cancel();
  settle();
  displays->layout = DisplayLayout{{testing::primaryDisplay()}};
  calls.clear();
  presentAndList(shotArea);
  EXPECT_EQ(controller->overlayDisplays(), std::vector<DisplayID>{primary});
  // Asserted, not expected, because calls[1] below is read without a bounds check. The lost
  // overlay gets its name there from the last case of name().
  ASSERT_GE(calls.size(), 2U);
  EXPECT_EQ(calls[1], "out overlay 2");
}

TEST_F(CaptureOverlayControllerTest, EachPresentationIsMeasuredOnce) {
  const QuorvelCore::LogCapture log;
  presentAndList(shotArea);
  drawArea({100, 100, 200, 150});
  // The overlays go out for the explanation and come back in the same presentation.
  capturer->setError(ScreenshotError::screenRecordingNotAllowed());
  model->confirm();
  settle();
  ASSERT_FALSE(controller->overlaysAreShown());
  spawn(main, model->requestScreenRecording());
  settle();
  ASSERT_TRUE(controller->overlaysAreShown());
  // One message although the overlays came in twice: the measure belongs to the presentation, not
  // to a showing.
  EXPECT_EQ(log.messages("ProductUI").size(), 1U);

  model->cancel();
  settle();
  presentAndList(shotArea);
  EXPECT_EQ(log.messages("ProductUI").size(), 2U);
}

// Without a compositing manager: each overlay paints its display's still beneath the scene, the
// countdown cuts the overlays to the target's outline, and the stills go out with the overlays.
TEST_F(CaptureOverlayControllerTest, StillsGoWithTheOverlaysAndTheCountdownShowsOnlyTheOutline) {
  std::vector<QRect> stillsTaken;
  CaptureWindowing windowing = CaptureWindowing::offscreen({100, 100}, false);
  windowing.displayStill = [&](const QRect& frame) {
    stillsTaken.push_back(frame);
    QPixmap still(frame.size());
    still.fill(Qt::darkCyan);
    return still;
  };
  // The new controller is built before the assignment destroys the old one, so for a moment both
  // hold the same model. The new one has no overlays until prepare is called on it.
  controller = std::make_unique<CaptureOverlayController>(model, main, "Quorvel", windowing);
  controller->prepare(displays->layout);
  presentAndList(shotArea);
  EXPECT_EQ(stillsTaken, (std::vector<QRect>{primaryFrame(), secondFrame}));
  CaptureOverlayPanel& overlay = *controller->overlayPanel(primary);
  const QImage shown = overlay.grab().toImage();
  const QColor dimmed = shown.pixelColor(40, 40);
  // Qt::darkCyan has the value 128. Less than that shows that the dimming lies over the still, and
  // more than 0 that the still is there and the pixel is not plain black.
  EXPECT_LT(dimmed.value(), QColor(Qt::darkCyan).value());
  EXPECT_GT(dimmed.value(), 0);
  // QWidget::mask() is empty when no mask is set, so here the overlay is uncut.
  EXPECT_TRUE(overlay.mask().isEmpty());

  countDownArea({100, 100, 200, 150});
  ASSERT_EQ(model->stage(), Stage::countingDown(5));
  const QRegion outline = overlay.mask();
  // The target spans 100 to 300 across and 100 to 250 down. (100, 150) is on its left edge and
  // (300, 250) is its lower right corner, both kept by the mask; (40, 40) outside and (200, 175)
  // in the middle are cut away.
  EXPECT_TRUE(outline.contains(QPoint(100, 150)));
  EXPECT_TRUE(outline.contains(QPoint(300, 250)));
  EXPECT_FALSE(outline.contains(QPoint(40, 40)));
  EXPECT_FALSE(outline.contains(QPoint(200, 175)));
  // Nothing of the display without the target shows.
  EXPECT_FALSE(controller->overlayPanel(second)->mask().intersects(QRect(QPoint(), secondFrame.size())));

  model->cancel();
  settle();
  EXPECT_TRUE(overlay.mask().isEmpty());
  EXPECT_TRUE(controller->pointerView(primary)->findChild<CaptureOverlayView*>()->still().isNull());
}

TEST_F(CaptureOverlayControllerTest, PointerViewsRouteToTheModelInTheirDisplaysSpace) {
  presentAndList(CaptureEntry::shot(ShotMode::window));
  CapturePointerView* onSecond = controller->pointerView(second);
  crosshairs.clear();
  // Pointer views take global points: this one is 10 points in from the second display's corner at
  // (1440, -280). Window mode asks for no crosshair.
  onSecond->pointerMoved({1450, -270});
  EXPECT_EQ(model->pointerDisplay(), second);
  EXPECT_EQ(crosshairs, std::vector<bool>{false});

  // Onto the neighbouring display is not leaving; off every display is.
  model->choose(CaptureEntry::shot(ShotMode::fullScreen));
  onSecond->pointerMoved({1500, 100});
  ASSERT_EQ(model->highlightedDisplay(), second);
  // (1000, 100) is on the primary display, so the highlight stays. (1000, 2000) lies below both
  // displays, whose lower edges are at 900 and 800, so the highlight is cleared.
  onSecond->pointerLeft({1000, 100});
  EXPECT_EQ(model->highlightedDisplay(), second);
  onSecond->pointerLeft({1000, 2000});
  EXPECT_EQ(model->highlightedDisplay(), std::nullopt);

  model->choose(shotArea);
  calls.clear();
  onSecond->pointerPressed({1500, 100});
  // A press on an overlay makes the bar the key window again, so keys keep going to the bar.
  EXPECT_EQ(calls, std::vector<std::string>{"key bar"});
  onSecond->pointerDragged({1600, 200});
  onSecond->pointerReleased();
  EXPECT_EQ(model->scene(second).size, (PixelSize{100, 100}));
}

// The display's last device column and row stand for its far edges only while an area is drawn: a
// window is hit at the pixel itself, where the edge beyond lies on no window or on the neighbour's.
TEST_F(CaptureOverlayControllerTest, AWindowIsTakenAtTheDisplaysLastDeviceColumnAndRow) {
  const ListedWindow maximised{WindowID{51}, {0, 0, 1440, 900}, primary, "Example Editor", "Draft", false};
  // Window frames are relative to their own display, so both start at (0, 0) without overlapping:
  // the neighbour begins where the maximised window ends, at 1440 in global points.
  const ListedWindow neighbour{WindowID{52}, {0, 0, 800, 1080}, second, "Example Terminal", "Shell", false};
  windowLister->setWindows({maximised, neighbour});
  presentAndList(CaptureEntry::shot(ShotMode::window));
  CapturePointerView* onPrimary = controller->pointerView(primary);
  // The primary display's last device pixels at scale 2.
  const std::vector<ScreenPoint> lastPixels{{1439.5, 450}, {700, 899.5}, {1439.5, 899.5}};
  // At scale 2 a pixel is half a point wide, so the last column starts at 1440 - 0.5 = 1439.5 and
  // the last row at 900 - 0.5 = 899.5. Rounding (1439.5, 450) out to 1440 would hit the neighbour,
  // and rounding (700, 899.5) out to 900 would hit nothing.
  for (const ScreenPoint& point : lastPixels) {
    SCOPED_TRACE(::testing::Message() << point.x << ", " << point.y);
    // Clears the highlight of the previous point, so each point has to find the window itself.
    model->pointerLeft();
    onPrimary->pointerMoved(point);
    EXPECT_EQ(model->windows().highlighted(), maximised);
  }

  onPrimary->pointerPressed({1439.5, 450});
  EXPECT_EQ(model->pendingTarget(), ScreenshotTarget(WindowTarget{maximised.id}));
}

}  // namespace
}  // namespace quorvel
