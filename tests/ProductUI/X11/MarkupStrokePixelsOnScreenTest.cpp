// An arrow drawn with XTest on the markup editor's canvas at the display scale the process runs at
// (CTest runs this file at 100 %, 150 % and 200 %) runs from the device pixel pressed to the one
// released on, odd ones and those between whole points included.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <memory>
#include <variant>

#include "Markup/Doubles/MarkupEditorSample.h"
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

class MarkupStrokePixelsOnScreenTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (QWidget* window = controller->hostWindow()) window->hide();
    controller.reset();
  }

  const double scale = QGuiApplication::primaryScreen()->devicePixelRatio();
  TestClient client{PrivateXServer::shared().display()};
  MarkupEditorSample sample{markupMainExecutor(), markupLightInks(), {1000, 800}, 1};
  std::shared_ptr<MarkupEditorController> controller =
      MarkupEditorController::make(markupMainExecutor(), sample.model, CaptureWindowing::live());
};

TEST_F(MarkupStrokePixelsOnScreenTest, AnArrowRunsBetweenTheDevicePixelsPressedAndReleasedOn) {
  controller->annotate(SavedShot{sample.file, {}, 1000, 800, std::nullopt});
  ASSERT_TRUE(waitOnScreen([&] {
    return sample.model->editor() != nullptr && controller->hostWindow() != nullptr &&
           controller->hostWindow()->windowHandle()->isExposed();
  }));
  sample.model->editor()->choose(MarkupTool::arrow);
  const MarkupCanvasView& canvas = *controller->view()->canvasPane()->canvas();
  ASSERT_TRUE(waitOnScreen([&] { return canvas.state().has_value() && canvas.isVisible(); }));

  // Within the part of the picture that shows on the screen.
  const QRectF shown =
      QRectF(canvas.mapToGlobal(canvas.visibleRegion().boundingRect().topLeft()),
             QSizeF(canvas.visibleRegion().boundingRect().size()))
          .intersected(QRectF(canvas.mapToGlobal(canvas.pictureRect().topLeft()), canvas.pictureRect().size()))
          .intersected(QRectF(QGuiApplication::primaryScreen()->geometry()));
  ASSERT_FALSE(shown.isEmpty());
  const QPoint from(betweenPoints((shown.left() + shown.width() * 0.3) * scale),
                    betweenPoints((shown.top() + shown.height() * 0.3) * scale));
  const QPoint to(betweenPoints((shown.left() + shown.width() * 0.7) * scale),
                  betweenPoints((shown.top() + shown.height() * 0.7) * scale));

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
  const auto onScreen = [&](const MarkupPoint& point) { return canvas.mapToGlobal(canvas.viewPoint(point)) * scale; };
  const QPointF tail = onScreen(arrow->from);
  const QPointF head = onScreen(arrow->to);
  EXPECT_NEAR(tail.x(), from.x(), 0.25) << "at scale " << scale;
  EXPECT_NEAR(tail.y(), from.y(), 0.25) << "at scale " << scale;
  EXPECT_NEAR(head.x(), to.x(), 0.25) << "at scale " << scale;
  EXPECT_NEAR(head.y(), to.y(), 0.25) << "at scale " << scale;
}

}  // namespace
}  // namespace quorvel::testing
