// The markup editor window on a real X display of its own, driven by XTest as a person's keyboard is:
// shown, it takes the keyboard; keypad Enter applies a crop; Ctrl+Shift+S opens the save dialog
// window-modal on the editor and transient for it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QApplication>
#include <QFileDialog>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "Markup/Doubles/MarkupEditorSample.h"
#include "ProductServices/Panels/LiveMarkupSavePanel.h"
#include "ProductUI/Widgets/Markup/MarkupEditorController.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasFixture.h"
#include "WaitOnScreen.h"
#include "X11/PrivateXServer.h"
#include "X11/TestClient.h"

namespace quorvel {
namespace {

using testing::markupMainExecutor;
using testing::waitOnScreen;

// Keycodes of the X server's default keyboard.
constexpr std::uint8_t keypadEnterKeycode = 104;
constexpr std::uint8_t controlKeycode = 37;
constexpr std::uint8_t shiftKeycode = 50;
constexpr std::uint8_t sKeycode = 39;

class MarkupEditorOnScreenTest : public ::testing::Test {
 protected:
  MarkupEditorOnScreenTest() {
    savePanel->window = [this]() -> QWidget* { return controller ? controller->hostWindow() : nullptr; };
    controller = MarkupEditorController::make(markupMainExecutor(), model, CaptureWindowing::live());
  }
  ~MarkupEditorOnScreenTest() override {
    if (QWidget* window = controller->hostWindow()) window->hide();
  }

  void fake(std::uint8_t type, std::uint8_t keycode) {
    xcb_test_fake_input(client.xcb(), type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  }
  void tap(std::uint8_t keycode) {
    fake(XCB_KEY_PRESS, keycode);
    fake(XCB_KEY_RELEASE, keycode);
    client.sync();
  }

  xcb_window_t inputFocus() {
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(client.xcb(), xcb_get_input_focus(client.xcb()), nullptr), &std::free);
    return reply != nullptr ? reply->focus : XCB_NONE;
  }

  // Opens the sample's picture and waits until the window holds the keyboard.
  ::testing::AssertionResult opened() {
    controller->annotate(SavedShot{sample.file, {}, 1000, 800, std::nullopt});
    if (!waitOnScreen([&] { return model->editor() != nullptr; })) return ::testing::AssertionFailure() << "no editor";
    QWidget* window = controller->hostWindow();
    if (!waitOnScreen([&] { return inputFocus() == static_cast<xcb_window_t>(window->winId()); })) {
      return ::testing::AssertionFailure() << "the window never took the keyboard";
    }
    return ::testing::AssertionSuccess();
  }

  testing::TestClient client{testing::PrivateXServer::shared().display()};
  MarkupEditorSample sample{markupMainExecutor(), testing::markupLightInks(), {1000, 800}, 1};
  std::shared_ptr<LiveMarkupSavePanel> savePanel = std::make_shared<LiveMarkupSavePanel>();
  std::shared_ptr<MarkupWindowModel> model =
      MarkupWindowModel::make(markupMainExecutor(), sample.flattener, MarkupExporter(sample.flattener, sample.files),
                              sample.pasteboard, savePanel, sample.sharer, ProductIdentity::placeholder());
  std::shared_ptr<MarkupEditorController> controller;
};

TEST_F(MarkupEditorOnScreenTest, KeypadEnterFromTheKeyboardAppliesTheCrop) {
  ASSERT_TRUE(opened());
  model->editor()->choose(MarkupTool::crop);
  model->editor()->nudgeCrop(MarkupDirection::left, true, true);
  ASSERT_FALSE(model->editor()->hasCrop());

  tap(keypadEnterKeycode);
  EXPECT_TRUE(waitOnScreen([&] { return model->editor()->hasCrop(); }));
}

TEST_F(MarkupEditorOnScreenTest, CtrlShiftSOpensTheSaveDialogModalOnTheEditorAndTransientForIt) {
  ASSERT_TRUE(opened());
  fake(XCB_KEY_PRESS, controlKeycode);
  fake(XCB_KEY_PRESS, shiftKeycode);
  tap(sKeycode);
  fake(XCB_KEY_RELEASE, shiftKeycode);
  fake(XCB_KEY_RELEASE, controlKeycode);
  client.sync();

  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(waitOnScreen([&] {
    dialog = controller->hostWindow()->findChild<QFileDialog*>();
    return dialog != nullptr && dialog->isVisible();
  }));
  const auto window = static_cast<xcb_window_t>(dialog->winId());
  const auto editor = static_cast<xcb_window_t>(controller->hostWindow()->winId());
  EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
  std::uint32_t transientFor = XCB_NONE;
  ASSERT_TRUE(waitOnScreen([&] {
    const std::string value = client.property(window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
    if (value.size() == sizeof transientFor) std::memcpy(&transientFor, value.data(), sizeof transientFor);
    return transientFor != XCB_NONE;
  }));
  EXPECT_EQ(transientFor, editor);
  EXPECT_THAT(client.atoms(window, "_NET_WM_STATE"), ::testing::Contains(client.atom("_NET_WM_STATE_MODAL")));
  dialog->reject();
}

}  // namespace
}  // namespace quorvel
