// An arrow drawn with XTest on the markup editor's canvas at the display scale the process runs at
// (CTest runs this file at 100 %, 150 % and 200 %) runs from the device pixel pressed to the one
// released on, odd ones and those between whole points included, wherever the editor's window lies:
// a window manager may place it on a device pixel that no whole point starts on.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "Markup/Doubles/MarkupEditorSample.h"
#include "QuorvelCore/Desktop/XcbReply.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasFixture.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasPane.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasView.h"
#include "ProductUI/Widgets/Markup/MarkupEditorController.h"
#include "ProductUI/Widgets/Markup/MarkupEditorView.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"
#include "Support/X11/WaitOnScreen.h"
#include "Support/X11/XTestInput.h"

namespace quorvel::testing {
namespace {

// A device pixel that no whole point starts on at 150 % or 200 %: odd, and not a multiple of three.
int betweenPoints(double devicePixel) {
  const int below = static_cast<int>(std::floor(devicePixel));
  return below - below % 6 + 1;
}

// The parameter: the device pixel of the screen where the editor's window has its corner.
class MarkupStrokePixelsOnScreenTest : public ::testing::TestWithParam<QPoint> {
 protected:
  void TearDown() override {
    if (QWidget* window = controller->hostWindow()) window->hide();
    controller.reset();
  }

  // Moves the window as a window manager does, and waits until Qt has heard of it.
  void place(QWindow& window, QPoint devicePixel) {
    const std::uint32_t corner[] = {static_cast<std::uint32_t>(devicePixel.x()),
                                    static_cast<std::uint32_t>(devicePixel.y())};
    xcb_configure_window(client.xcb(), static_cast<xcb_window_t>(window.winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, corner);
    client.sync();
    const QPointF points = QPointF(devicePixel) / scale;
    ASSERT_TRUE(waitOnScreen([&] {
      return std::abs(window.x() - points.x()) < 1 && std::abs(window.y() - points.y()) < 1;
    })) << "Qt never heard that its window moved";
  }

  // Where the server has the window's corner.
  QPointF serverCorner(const QWindow& window) {
    const XcbReply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
        client.xcb(),
        xcb_translate_coordinates(client.xcb(), static_cast<xcb_window_t>(window.winId()), client.root(), 0, 0),
        nullptr));
    return reply != nullptr ? QPointF(reply->dst_x, reply->dst_y) : QPointF(-1, -1);
  }

  const double scale = QGuiApplication::primaryScreen()->devicePixelRatio();
  TestClient client{PrivateXServer::shared().display()};
  MarkupEditorSample sample{markupMainExecutor(), markupLightInks(), {1000, 800}, 1};
  std::shared_ptr<MarkupEditorController> controller =
      MarkupEditorController::make(markupMainExecutor(), sample.model, CaptureWindowing::live());
};

// On whole points at every scale, and between them.
INSTANTIATE_TEST_SUITE_P(WindowCorners, MarkupStrokePixelsOnScreenTest,
                         ::testing::Values(QPoint(120, 90), QPoint(241, 181)),
                         [](const ::testing::TestParamInfo<QPoint>& info) {
                           return "At" + std::to_string(info.param.x()) + "x" + std::to_string(info.param.y());
                         });

TEST_P(MarkupStrokePixelsOnScreenTest, AnArrowRunsBetweenTheDevicePixelsPressedAndReleasedOn) {
  controller->annotate(SavedShot{sample.file, {}, 1000, 800, std::nullopt});
  ASSERT_TRUE(waitOnScreen([&] {
    return sample.model->editor() != nullptr && controller->hostWindow() != nullptr &&
           controller->hostWindow()->windowHandle()->isExposed();
  }));
  sample.model->editor()->choose(MarkupTool::arrow);
  const MarkupCanvasView& canvas = *controller->view()->canvasPane()->canvas();
  ASSERT_TRUE(waitOnScreen([&] { return canvas.state().has_value() && canvas.isVisible(); }));
  const QWidget& window = *controller->hostWindow();
  ASSERT_NO_FATAL_FAILURE(place(*window.windowHandle(), GetParam()));
  const QPointF corner = serverCorner(*window.windowHandle());
  ASSERT_EQ(corner, QPointF(GetParam()));

  // Where a point of the window shows on the screen, in device pixels.
  const auto onScreen = [&](const QPointF& inWindow) { return corner + inWindow * scale; };
  // Within the part of the picture that shows on the screen, in device pixels.
  const QRectF visible = canvas.visibleRegion().boundingRect();
  const QRectF shown = QRectF(onScreen(canvas.mapTo(&window, visible.topLeft())), visible.size() * scale)
                           .intersected(QRectF(onScreen(canvas.mapTo(&window, canvas.pictureRect().topLeft())),
                                               canvas.pictureRect().size() * scale))
                           .intersected(QRectF(QPointF(), QSizeF(window.screen()->geometry().size()) * scale));
  ASSERT_FALSE(shown.isEmpty());
  // On device pixels that no whole point starts on, across counted from the window's corner and down from
  // the screen's: with the window between points, a press lies between the window's points on one axis
  // and between the screen's on the other.
  const auto aim = [&](double across, double down) {
    return QPoint(int(corner.x()) + betweenPoints(shown.left() + shown.width() * across - corner.x()),
                  betweenPoints(shown.top() + shown.height() * down));
  };
  const QPoint from = aim(0.3, 0.3);
  const QPoint to = aim(0.7, 0.7);

  MarkupEditorModel& editor = *sample.model->editor();
  const auto drawing = [&] { return std::get_if<MarkupEditorGesture::Drawing>(&editor.gesture()); };
  movePointer(client, from.x(), from.y());
  serverCaughtUp();
  pressButton(client);
  ASSERT_TRUE(waitOnScreen([&] { return drawing() != nullptr; }));
  movePointer(client, to.x(), to.y());
  ASSERT_TRUE(waitOnScreen([&] { return drawing() != nullptr && drawing()->engaged; }));
  releaseButton(client);
  ASSERT_TRUE(waitOnScreen([&] {
    return std::holds_alternative<MarkupEditorGesture::None>(editor.gesture()) &&
           editor.document().annotations.size() == 1;
  }));
  const auto* arrow = std::get_if<MarkupArrow>(&editor.document().annotations.front().shape.value);
  ASSERT_NE(arrow, nullptr);

  // Where a picture point shows on the screen, in device pixels.
  const auto pictureOnScreen = [&](const MarkupPoint& point) {
    return onScreen(canvas.mapTo(&window, canvas.viewPoint(point)));
  };
  const QPointF tail = pictureOnScreen(arrow->from);
  const QPointF head = pictureOnScreen(arrow->to);
  EXPECT_NEAR(tail.x(), from.x(), 0.25) << "at scale " << scale;
  EXPECT_NEAR(tail.y(), from.y(), 0.25) << "at scale " << scale;
  EXPECT_NEAR(head.x(), to.x(), 0.25) << "at scale " << scale;
  EXPECT_NEAR(head.y(), to.y(), 0.25) << "at scale " << scale;
}

}  // namespace
}  // namespace quorvel::testing
