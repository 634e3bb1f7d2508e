// The shot preview controller over manual thumbnail loads: which shot shows when loads finish out of
// order or after a dismissal, placement and the kept corner, the pointer already inside, focus.
#include "ProductUI/Widgets/ShotPreview/ShotPreviewController.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "Markup/Doubles/FakeMarkupFiles.h"
#include "Markup/Doubles/FakeMarkupPictures.h"
#include "Markup/Doubles/InMemoryMarkupStore.h"
#include "Markup/HandOut/MarkupShotHandOff.h"
#include "ProductUI/Widgets/ShotPreview/ShotDragSource.h"
#include "ProductUI/Widgets/ShotPreview/ShotPreviewPanel.h"
#include "ProductUI/Widgets/ShotPreview/ShotPreviewView.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "ShotPreviewFixture.h"
#include "Support/Eventually.h"

namespace quorvel {
namespace {

using testing::firstPreviewShot;
using testing::secondPreviewShot;

// Thumbnail loads that the test finishes, in any order.
class HeldThumbnails {
 public:
  // The path is noted before the coroutine suspends, so `asked` names a requested file even while
  // its load is open. The continuation is then parked in `waiting`, and the caller stays suspended
  // until `finish` or `finishRest` resumes it.
  Task<std::optional<QImage>> load(std::filesystem::path file) {
    asked.push_back(file);
    co_return co_await withContinuation<std::optional<QImage>>(
        [this](Continuation<std::optional<QImage>> answer) { waiting.push_back(answer); });
  }
  // `index` counts loads in the order they began waiting, across every controller that shares this
  // object. The picture is always 100 high; the width is the test's choice.
  void finish(std::size_t index, int width) { answer(index, testing::previewSamplePicture(width, 100)); }
  // Every load not finished yet ends without a picture.
  void finishRest() {
    // Answered indices are skipped, so no continuation is resumed a second time here. The size is
    // read again on each pass, so a load that starts waiting during the loop is ended too.
    for (std::size_t index = 0; index < waiting.size(); ++index) {
      if (!answered.contains(index)) answer(index, std::nullopt);
    }
  }

  std::vector<std::filesystem::path> asked;
  std::vector<Continuation<std::optional<QImage>>> waiting;

 private:
  // `at` throws for a load that never started, which fails the test instead of reading past the
  // end.
  void answer(std::size_t index, std::optional<QImage> picture) {
    waiting.at(index).resume(std::move(picture));
    answered.insert(index);
  }

  std::set<std::size_t> answered;
};

// Gives each shot's own file as the file to drag, so these tests need no export step.
Task<std::optional<std::filesystem::path>> sameFile(std::filesystem::path file) { co_return file; }

// One ordered log for window calls and pixel keeping, so a test can compare the whole sequence at
// once.
struct WindowCalls {
  std::vector<std::string> calls;
};

// Replaces the offscreen windowing's hooks with ones that write to the log. The lambdas share
// ownership of `log` and `pointer`, and the pointer is read on each call, so a test can move it
// after the controller is built.
CaptureWindowing recordingWindowing(std::shared_ptr<WindowCalls> log, std::shared_ptr<ScreenPoint> pointer) {
  CaptureWindowing windowing = CaptureWindowing::offscreen({}, false);
  windowing.orderFront = [log](QWidget&) { log->calls.push_back("front"); };
  windowing.makeKey = [log](QWidget&) { log->calls.push_back("key"); };
  windowing.orderOut = [log](const std::vector<QWidget*>& windows) {
    // One entry per window, so a call that orders out two windows logs "out" twice.
    for (std::size_t each = 0; each < windows.size(); ++each) log->calls.push_back("out");
  };
  windowing.pointerLocation = [pointer] { return *pointer; };
  windowing.keepWindowPixels = [log] {
    log->calls.push_back("keep");
    // The returned pointer owns no pixels. Its deleter only logs, so "give back" appears exactly
    // when the last holder lets go, and the captured `log` stays alive until then.
    return std::shared_ptr<const void>(log.get(), [log](const void*) { log->calls.push_back("give back"); });
  };
  return windowing;
}

class ShotPreviewControllerTest : public testing::ShotPreviewFixture {
 protected:
  // The loads still waiting end, so that the controllers' tasks waiting on them resume on the main
  // executor, which the preview's teardown runs once the controller has gone.
  void TearDown() override {
    thumbnails.finishRest();
    controller.reset();
    ShotPreviewFixture::TearDown();
  }

  // The usable area is read through `this` on every call, so assigning `usable` later affects a
  // controller that already exists. All controllers made here share `thumbnails`, and so one run
  // of load indices.
  std::unique_ptr<ShotPreviewController> makeController() {
    return std::make_unique<ShotPreviewController>(
        main, model, recordingWindowing(windows, pointer), [this](QPoint) { return usable; },
        [this](std::filesystem::path file) { return thumbnails.load(std::move(file)); }, &sameFile);
  }

  std::shared_ptr<WindowCalls> windows = std::make_shared<WindowCalls>();
  std::shared_ptr<ScreenPoint> pointer = std::make_shared<ScreenPoint>(ScreenPoint{10, 10});
  QRect usable{0, 30, 1440, 840};
  HeldThumbnails thumbnails;
  // Declared last because its initializer uses the windows log, the pointer and the members above;
  // fields are initialized in declaration order.
  std::unique_ptr<ShotPreviewController> controller = makeController();
};

TEST_F(ShotPreviewControllerTest, theFirstShotFinishingLastShowsOnlyTheSecond) {
  controller->start();
  model->show(firstPreviewShot, std::nullopt);
  model->show(secondPreviewShot, std::nullopt);
  main.runUntilIdle();
  // Both shots were shown before the executor ran, yet both loads are waiting: index 0 is the
  // first shot's and index 1 the second's.
  ASSERT_EQ(thumbnails.waiting.size(), 2u);
  thumbnails.finish(1, 200);
  main.runUntilIdle();
  ASSERT_TRUE(controller->isShown());
  const ShotPreviewView* second = controller->view();
  thumbnails.finish(0, 300);
  main.runUntilIdle();
  EXPECT_EQ(controller->view(), second) << "the first shot's late picture is dropped";
  // The panel came to the front once, for the second shot; the late picture caused no further
  // window call.
  EXPECT_EQ(windows->calls, (std::vector<std::string>{"keep", "front"}));
}

TEST_F(ShotPreviewControllerTest, aShotDismissedBeforeItsPictureNeverAppears) {
  controller->start();
  model->show(firstPreviewShot, std::nullopt);
  main.runUntilIdle();
  model->dismiss();
  // The picture arrives after the dismissal. The empty log below shows that not even the pixels
  // were kept, so nothing was prepared for a panel.
  thumbnails.finish(0, 200);
  main.runUntilIdle();
  EXPECT_FALSE(controller->isShown());
  EXPECT_EQ(controller->panel(), nullptr);
  EXPECT_TRUE(windows->calls.empty());
}

TEST_F(ShotPreviewControllerTest, startShowsAShotAlreadyThereAndMakesNoWindowWithout) {
  controller->start();
  main.runUntilIdle();
  EXPECT_TRUE(thumbnails.asked.empty());
  EXPECT_EQ(controller->panel(), nullptr);

  model->show(firstPreviewShot, std::nullopt);
  auto late = makeController();
  late->start();
  main.runUntilIdle();
  ASSERT_FALSE(thumbnails.waiting.empty());
  // The fixture's controller is started too and also loads this shot, so the late controller's
  // load is the newest one, not index 0.
  thumbnails.finish(thumbnails.waiting.size() - 1, 200);
  main.runUntilIdle();
  EXPECT_TRUE(late->isShown());
  EXPECT_TRUE(late->keepsItsPlace());
}

TEST_F(ShotPreviewControllerTest, placedAtTheBottomRightThenKeepingThatCornerForTheNextShot) {
  controller->start();
  model->show(firstPreviewShot, std::nullopt);
  main.runUntilIdle();
  thumbnails.finish(0, 200);
  main.runUntilIdle();
  const QRect first = *controller->frame();
  EXPECT_EQ(first.width(), ShotPreviewView::width);
  // Sixteen pixels in from the usable area: the right edge is at 1424 and the bottom at 30 + 840 -
  // 16 = 854. The sums avoid `QRect::right()` and `bottom()`, which are one less than position
  // plus size.
  EXPECT_EQ(first.x() + first.width(), 1440 - 16);
  EXPECT_EQ(first.y() + first.height(), 30 + 840 - 16);

  // The pointer on another display does not move a panel that is up.
  *pointer = ScreenPoint{3000, 10};
  // Placing the panel afresh in this area would put its right edge at 3880 - 16 = 3864, so the
  // comparison below tells a kept corner from a new placement.
  usable = QRect(2880, 0, 1000, 500);
  model->show(SavedShot{"/tmp/third.png", {}, 10, 10, std::nullopt}, ShotPreviewNotice::copyFailed());
  main.runUntilIdle();
  thumbnails.finish(1, 200);
  main.runUntilIdle();
  const QRect second = *controller->frame();
  EXPECT_EQ(second.right(), first.right());
  EXPECT_EQ(second.bottom(), first.bottom());
}

TEST_F(ShotPreviewControllerTest, anEmptyUsableAreaShowsNothingAndTheNextShotTriesAgain) {
  usable = QRect();
  controller->start();
  model->show(firstPreviewShot, std::nullopt);
  main.runUntilIdle();
  thumbnails.finish(0, 200);
  main.runUntilIdle();
  // The picture has loaded, so only the empty area keeps the panel from showing.
  EXPECT_FALSE(controller->isShown());
  usable = QRect(0, 0, 800, 600);
  model->show(secondPreviewShot, std::nullopt);
  main.runUntilIdle();
  thumbnails.finish(1, 200);
  main.runUntilIdle();
  EXPECT_TRUE(controller->isShown());
}

TEST_F(ShotPreviewControllerTest, thePointerAlreadyInsideHoldsThePreviewOpen) {
  *pointer = ScreenPoint{1300, 800};
  // No hover event is sent in this test, so the hold has to come from the pointer's position when
  // the panel shows. The point is 124 left of the panel's right edge (1424) and 54 above its
  // bottom (854).
  controller->start();
  model->show(firstPreviewShot, std::nullopt);
  main.runUntilIdle();
  thumbnails.finish(0, 200);
  main.runUntilIdle();
  ASSERT_TRUE(controller->frame()->contains(QPoint(1300, 800)));
  // One second more than the fixture's five-second auto-hide.
  advance(6);
  EXPECT_TRUE(model->shot().has_value()) << "auto-hide did not start";
}

TEST_F(ShotPreviewControllerTest, hoverAndKeysReachTheModel) {
  controller->start();
  model->show(firstPreviewShot, std::nullopt);
  main.runUntilIdle();
  thumbnails.finish(0, 200);
  main.runUntilIdle();
  ShotPreviewPanel& panel = *controller->panel();
  panel.onHover(true);
  advance(6);
  ASSERT_TRUE(model->shot().has_value());
  // Leaving starts a full countdown: six seconds have already passed under the pointer, and the
  // shot goes only after five more. The executor runs first so that work queued by leaving is done
  // before the clock moves.
  panel.onHover(false);
  main.runUntilIdle();
  advance(5);
  EXPECT_FALSE(model->shot().has_value());
  // Other windows' pixels, which a shot composes beneath the panel, are kept from before it shows.
  EXPECT_EQ(windows->calls, (std::vector<std::string>{"keep", "front", "out", "give back"}));
  // The reference was taken while the shot showed, so this relies on the panel object outliving
  // its hiding.
  EXPECT_FALSE(panel.onKey(CaptureKey::escape())) << "no shot, no key";
}

TEST_F(ShotPreviewControllerTest, focusActsOnlyWhileShown) {
  controller->focus();
  controller->start();
  model->show(firstPreviewShot, std::nullopt);
  main.runUntilIdle();
  // The second early call: the first came before `start`, this one while the thumbnail is still
  // loading. Neither may touch a window.
  controller->focus();
  EXPECT_TRUE(windows->calls.empty());
  thumbnails.finish(0, 200);
  main.runUntilIdle();
  controller->focus();
  // The first "front" comes from showing the panel; the second, with "key", comes from the one
  // `focus` call that had a panel.
  EXPECT_EQ(windows->calls, (std::vector<std::string>{"keep", "front", "front", "key"}));
}

// A marked shot over the markup doubles: the store holds a box on the first shot, every file opens as
// a 1600 × 1000 picture, and drag-out copies are kept in memory.
struct PreviewMarkup {
  // The document is seeded under the first shot's file, so the store's mark belongs to that path.
  // `handOff` shares `store` and `files`, so a test can change either after construction.
  explicit PreviewMarkup(const Executor& main) : store(std::make_shared<InMemoryMarkupStore>(main)) {
    MarkupDocument document(MarkupPixelSize{1600, 1000});
    document.annotations.push_back({Uuid::random(), {MarkupBox{{20, 20, 300, 200}, MarkupColor::red, 4}}});
    store->seed(document, firstPreviewShot.fileURL);
  }

  std::shared_ptr<InMemoryMarkupStore> store;
  std::shared_ptr<FakeMarkupFiles> files = std::make_shared<FakeMarkupFiles>();
  std::shared_ptr<MarkupShotHandOff> handOff = std::make_shared<MarkupShotHandOff>(MarkupExporter(
      std::make_shared<MarkupFlattener>(
          MarkupRenderer(MarkupInks([](MarkupColor) { return MarkupInk::fromHex(0xE5343A); })), store,
          std::make_shared<FakeMarkupPictures>(MarkupPixelSize{1600, 1000}, 1.0), ProductIdentity::placeholder()),
      files));
};

// With the markup editor's hand-off: a marked shot shows its drawn picture, fitted off the main thread,
// and drags the flattened copy; without a copy there is nothing to drag; an unmarked shot its own file.
TEST_F(ShotPreviewControllerTest, theMarkupHandOffGivesMarkedShotsTheirPictureAndDragFile) {
  PreviewMarkup markup(main);
  const std::shared_ptr<MarkupShotHandOff>& handOff = markup.handOff;
  ShotPreviewController withMarkup(
      main, model, recordingWindowing(windows, pointer), [this](QPoint) { return usable; }, handOff);
  withMarkup.start();
  // The picture is fitted on a worker thread, which comes back to the main executor.
  const auto settleAll = [this](const std::function<bool()>& done) {
    // The manual executor runs work only when told to, so every poll drains it before asking
    // whether the condition holds.
    return testing::eventually([&] {
      main.runUntilIdle();
      return done();
    });
  };
  model->show(firstPreviewShot, std::nullopt);
  ASSERT_TRUE(settleAll([&] { return withMarkup.isShown(); })) << "the marked shot never showed";
  ASSERT_NE(withMarkup.view()->dragSource(), nullptr);
  EXPECT_EQ(withMarkup.view()->dragSource()->file(),
            std::filesystem::path("/nonexistent/markup-drag/1") / firstPreviewShot.fileURL.filename());
  // The longer side is limited to 640: 1600 × 1000 scaled by 0.4 gives 640 × 400.
  EXPECT_EQ(withMarkup.view()->thumbnailSize(), QSize(640, 400)) << "the drawn picture, fitted";

  // Set before the next show so that this shot's flattened copy fails. The preview must still
  // appear, only without a drag source.
  markup.files->setFailure(MarkupStoreError::diskFull());
  model->show(SavedShot{firstPreviewShot.fileURL, {}, 3, 3, std::nullopt}, std::nullopt);
  const ShotPreviewView* before = withMarkup.view();
  ASSERT_TRUE(settleAll([&] { return withMarkup.view() != before; })) << "the unmarked shot never showed";
  EXPECT_EQ(withMarkup.view()->dragSource(), nullptr) << "no flattened copy, no drag";
}

}  // namespace
}  // namespace quorvel
