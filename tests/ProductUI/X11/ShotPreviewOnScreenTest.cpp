// The shot preview on a real X display of its own: it comes up without taking the keyboard from the
// window that has it, takes it when asked to, carries our marker and desktop states, and hears the
// pointer entering it; its corners are clean where no compositor runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "CaptureBar/Doubles/FakeShotFiles.h"
#include "CaptureBar/Doubles/FakeShotTrash.h"
#include "CaptureBar/Doubles/InMemoryCaptureSettings.h"
#include "CaptureBar/Doubles/ManualCountdownClock.h"
#include "DarkCorners.h"
#include "ProductUI/Widgets/CaptureBar/CaptureWindowing.h"
#include "ProductUI/Widgets/Look/CaptureSurface.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/ShotPreview/ShotPreviewController.h"
#include "ProductUI/Widgets/ShotPreview/ShotPreviewPanel.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Desktop/XcbReply.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"
#include "Support/X11/XTestInput.h"
#include "Support/X11/WaitOnScreen.h"

namespace quorvel {
namespace {

// Gives the same 640 by 400 picture whatever the path, so no test needs a real image on disk. Its
// proportions are those of the 1280 by 800 shots shown below.
Task<std::optional<QImage>> greyPicture(std::filesystem::path) {
  QImage picture(640, 400, QImage::Format_RGB32);
  picture.fill(Qt::gray);
  co_return picture;
}

Task<std::optional<std::filesystem::path>> sameDragFile(std::filesystem::path file) { co_return file; }

// Drives the real controller and panel from a model built on fakes. Work queued on the manual
// executor waits for runUntilIdle(), so each test calls it after model->show() and before it looks
// at the panel.
class ShotPreviewOnScreenTest : public ::testing::Test {
 protected:
  ShotPreviewOnScreenTest() {
    CaptureOptions options;
    // With hiding turned off, the preview cannot go away by itself while a test is waiting on the
    // screen.
    options.previewAutoHide = PreviewAutoHide::never;
    model = ShotPreviewModel::make(main, files, files, std::make_shared<FakeShotTrash>(std::nullopt), nullptr,
                                   std::make_shared<InMemoryCaptureSettings>(options),
                                   std::make_shared<ManualCountdownClock>());
    // Whatever point is asked about, the area given is the whole 1280 by 800 screen.
    controller = std::make_unique<ShotPreviewController>(
        main, model, CaptureWindowing::live(), [](QPoint) { return QRect(0, 0, 1280, 800); }, &greyPicture,
        &sameDragFile);
    controller->start();
  }

  ~ShotPreviewOnScreenTest() override {
    // The members are destroyed after this body, so the work that dismissing queues runs while the
    // model, the controller and the executor still exist.
    model->dismiss();
    main.runUntilIdle();
  }

  // Reads the focus from the server, so it reports what really has the keyboard whatever Qt
  // believes. A missing reply gives XCB_NONE, and free accepts the null pointer.
  xcb_window_t focus() {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(client.xcb(), xcb_get_input_focus(client.xcb()), nullptr);
    const xcb_window_t window = reply != nullptr ? reply->focus : XCB_NONE;
    std::free(reply);
    return window;
  }

  testing::TestClient client{testing::PrivateXServer::shared().display()};
  ManualExecutor main;
  std::shared_ptr<FakeShotFiles> files = std::make_shared<FakeShotFiles>(true);
  std::shared_ptr<ShotPreviewModel> model;
  std::unique_ptr<ShotPreviewController> controller;
};

TEST_F(ShotPreviewOnScreenTest, comesUpWithoutTheKeyboardTakesItWhenAskedAndHearsThePointer) {
  // Parks the pointer in the top left corner, so that the later move onto the preview is a
  // crossing; the server reports an entry only when the pointer comes from outside.
  testing::movePointer(client, 10, 10);
  QWidget other;
  other.resize(200, 200);
  other.show();
  // X refuses the focus to a window that is not viewable, so the window must be on screen before
  // it is given the keyboard.
  ASSERT_TRUE(testing::waitOnScreen([&] { return other.windowHandle()->isExposed(); }));
  xcb_set_input_focus(client.xcb(), XCB_INPUT_FOCUS_POINTER_ROOT, static_cast<xcb_window_t>(other.winId()),
                      XCB_CURRENT_TIME);
  client.sync();

  model->show(SavedShot{"/tmp/shot.png", {}, 1280, 800, std::nullopt}, std::nullopt);
  main.runUntilIdle();
  ASSERT_TRUE(controller->isShown());
  ShotPreviewPanel& panel = *controller->panel();
  ASSERT_TRUE(testing::waitOnScreen([&] { return panel.windowHandle()->isExposed(); }));
  // The next check is that nothing changed, which no wait can show, so pending requests are let
  // through before the focus is read.
  testing::serverCaughtUp();
  const auto window = static_cast<xcb_window_t>(panel.winId());
  EXPECT_EQ(focus(), static_cast<xcb_window_t>(other.winId())) << "shown without taking the keyboard";
  EXPECT_TRUE(controller->isHiddenFromOtherReaders());
  // A superset check leaves room for further states, and for any order.
  EXPECT_THAT(client.atoms(window, "_NET_WM_STATE"),
              ::testing::IsSupersetOf({client.atom("_NET_WM_STATE_SKIP_TASKBAR"),
                                       client.atom("_NET_WM_STATE_SKIP_PAGER"), client.atom("_NET_WM_STATE_STICKY")}));

  controller->focus();
  EXPECT_TRUE(testing::waitOnScreen([&] { return focus() == window; })) << "focus() gives it the keyboard";

  bool entered = false;
  // Once true it stays true, so an entry followed by a leave between two polls still counts.
  panel.onHover = [&](bool inside) { entered = entered || inside; };
  const QRect frame = *controller->frame();
  testing::movePointer(client, frame.center().x(), frame.center().y());
  EXPECT_TRUE(testing::waitOnScreen([&] { return entered; }));
}

TEST_F(ShotPreviewOnScreenTest, withoutACompositorItsCornersShowNoDarkFringe) {
  // A light window over the whole screen, created before the preview, gives the corners a
  // background on which dark pixels stand out.
  client.create({.rect = {0, 0, 1280, 800}, .colour = 0xC8D8E8});
  model->show(SavedShot{"/tmp/shot.png", {}, 1280, 800, std::nullopt}, std::nullopt);
  main.runUntilIdle();
  ShotPreviewPanel& panel = *controller->panel();
  ASSERT_TRUE(testing::waitOnScreen([&] { return panel.windowHandle()->isExposed(); }));
  testing::serverCaughtUp();
  const QColor card = Palette::color(Palette::Token::card);
  const double radius = CaptureSurface::cornerRadius;
  // The panel's geometry is in screen coordinates, while the rounded shape is built from rect(),
  // which starts at 0, 0. The last argument lists the card's own colours, plain and under the
  // hairline.
  EXPECT_THAT(testing::darkCornerPixels(client, panel.geometry(), continuousRoundedRect(QRectF(panel.rect()), radius),
                                        static_cast<int>(2 * radius),
                                        {card, testing::laidOver(card, Palette::color(Palette::Token::hairline))}),
              ::testing::IsEmpty());
}

// Left out of our pictures, the preview must leave nothing in them either: a compositing manager that
// draws shadows (picom) draws none around it.
TEST_F(ShotPreviewOnScreenTest, castsNoShadowUnderACompositingManager) {
  // Stopping the compositor in a destructor covers an early return from a failed ASSERT too, so it
  // does not run on into other tests on the shared server.
  struct Composited {
    Composited() { testing::PrivateXServer::shared().startCompositor({"picom", "--backend", "xrender", "-c"}); }
    ~Composited() { testing::PrivateXServer::shared().stopCompositor(); }
  } composited;
  // 0xRRGGBB of each pixel the screen shows now.
  const auto screen = [&] {
    const XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        client.xcb(),
        xcb_get_image(client.xcb(), XCB_IMAGE_FORMAT_Z_PIXMAP, client.root(), 0, 0, 1280, 800, 0xFFFFFFFF), nullptr));
    // Starts out zeroed, so without a reply the screen reads as black throughout. The copy assumes
    // four bytes a pixel: 1280 × 800 × 4 = 4,096,000 bytes.
    std::vector<std::uint32_t> pixels(1280 * 800);
    if (image != nullptr) std::memcpy(pixels.data(), xcb_get_image_data(image.get()), pixels.size() * 4);
    // The top byte is no part of the colour and could differ between two pictures of the same
    // screen, so it is cleared before pixels are compared.
    for (std::uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
  };
  // Taken with the compositor already started and the preview not yet shown, so that the preview
  // is what differs in later pictures.
  const std::vector<std::uint32_t> before = screen();
  model->show(SavedShot{"/tmp/shot.png", {}, 1280, 800, std::nullopt}, std::nullopt);
  main.runUntilIdle();
  ASSERT_TRUE(controller->isShown());
  const QRect frame = *controller->frame();
  const auto at = [](const std::vector<std::uint32_t>& pixels, QPoint point) {
    // Rows follow one another without padding: the point 10, 2 is at 2 × 1280 + 10 = 2570.
    return pixels[static_cast<std::size_t>(point.y() * 1280 + point.x())];
  };
  // Keeps the picture that ended the wait, so the checks below read the same moment in which the
  // preview was seen.
  std::vector<std::uint32_t> shown;
  ASSERT_TRUE(testing::waitOnScreen([&] {
    shown = screen();
    return at(shown, frame.center()) != at(before, frame.center());
  })) << "picom never showed the preview: it hung";
  // Within the reach of picom's shadows (12 pixels of blur, 15 up and to the left), inside the screen.
  for (const QPoint& each :
       {QPoint(frame.left() - 8, frame.center().y()), QPoint(frame.right() + 8, frame.center().y()),
        QPoint(frame.center().x(), frame.top() - 8), QPoint(frame.center().x(), frame.bottom() + 8)}) {
    // A preview near an edge can put a point off the screen. With right() at 1275 the point is at
    // x = 1283, which the index would turn into a pixel of the next row, or one past the end on
    // the last row.
    if (each.x() < 0 || each.y() < 0 || each.x() >= 1280 || each.y() >= 800) continue;
    // left() and right() are both inside the frame, so 8 off either one is the eighth pixel
    // outside it; the same goes for top() and bottom().
    EXPECT_EQ(at(shown, each), at(before, each)) << "beside the preview at " << each.x() << ", " << each.y();
  }
}

}  // namespace
}  // namespace quorvel
