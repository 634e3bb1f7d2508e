// Windows of ours that the person minimised, asked for again under a real window manager: each comes back
// from the task bar, viewable, and takes the keyboard, whichever way it is asked for.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "../Widgets/Library/LibraryWindowSamples.h"
#include "Markup/Doubles/MarkupEditorSample.h"
#include "ProductUI/Models/Help/HelpModel.h"
#include "ProductUI/Thumbnails/Doubles/LibraryThumbnailCacheSample.h"
#include "ProductUI/Widgets/CaptureBar/CaptureWindowing.h"
#include "ProductUI/Widgets/Help/HelpWindowController.h"
#include "ProductUI/Widgets/Help/ShellWindow.h"
#include "ProductUI/Widgets/Library/LibraryWindowOpener.h"
#include "ProductUI/Widgets/Library/LibraryWindowView.h"
#include "ProductUI/Widgets/Markup/MarkupEditorController.h"
#include "QuorvelCore/Concurrency/MainExecutor.h"
#include "QuorvelCore/Desktop/XcbReply.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"
#include "Support/X11/WaitOnScreen.h"

namespace quorvel::testing {
namespace {

// Never destroyed: a worker may still come back to it after the last test.
Executor& mainExecutor() {
  static MainExecutor* const executor = new MainExecutor();
  return *executor;
}

// One window of ours, made at its first ask; each ask goes the way the application asks for it.
class AskedWindow {
 public:
  virtual ~AskedWindow() = default;
  virtual QWidget& ask() = 0;
};

// As a second launch, the tray's Show Library, Ctrl+0 and a search hit ask.
class LibraryWindowAsked final : public AskedWindow {
 public:
  QWidget& ask() override {
    if (!window_) {
      const std::vector<LibraryItem> items = samples::sampleItems(3);
      window_ = std::make_unique<LibraryWindowView>(mainExecutor(), samples::sampleWindowModel(mainExecutor(), items),
                                                    libraryThumbnailCacheSample(items),
                                                    LibraryWindowView::DetailBuilder());
    }
    LibraryWindowOpener::open();
    return *window_;
  }

 private:
  std::unique_ptr<LibraryWindowView> window_;
};

// As F1 and the Help menu ask.
class HelpWindowAsked final : public AskedWindow {
 public:
  QWidget& ask() override {
    controller_->show();
    return *controller_->window();
  }

 private:
  std::shared_ptr<HelpWindowController> controller_ = HelpWindowController::make(
      HelpModel::make(
          mainExecutor(), "Quorvel", [] { return ShellShortcuts{}; },
          [] { return ShellFolders{"~/Pictures/Quorvel", "~/Videos/Quorvel/Videos"}; },
          []() -> Task<std::vector<Acknowledgement>> { co_return std::vector<Acknowledgement>{}; }, 24),
      CaptureWindowing::live());
};

// As Annotate asks for the picture it already shows.
class MarkupEditorAsked final : public AskedWindow {
 public:
  MarkupEditorAsked() {
    // The sample arrives showing a picture; the editor starts with none.
    sample_.model->done();
  }
  ~MarkupEditorAsked() override {
    if (QWidget* window = controller_->hostWindow()) window->hide();
  }

  QWidget& ask() override {
    controller_->annotate(SavedShot{sample_.file, {}, 1000, 800, std::nullopt});
    return *controller_->hostWindow();
  }

 private:
  MarkupEditorSample sample_{mainExecutor(), MarkupInks(), {1000, 800}, 1};
  std::shared_ptr<MarkupEditorController> controller_ =
      MarkupEditorController::make(mainExecutor(), sample_.model, CaptureWindowing::live());
};

struct Asking {
  std::string name;
  std::function<std::unique_ptr<AskedWindow>()> make;
};

void PrintTo(const Asking& asking, std::ostream* out) { *out << asking.name; }

class MinimisedWindowOnScreen : public ::testing::TestWithParam<Asking> {
 protected:
  MinimisedWindowOnScreen() { PrivateXServer::shared().startWindowManager(); }

  xcb_window_t inputFocus() const {
    const XcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(manager.xcb(), xcb_get_input_focus(manager.xcb()), nullptr));
    return reply != nullptr ? reply->focus : XCB_NONE;
  }
  bool viewable(xcb_window_t window) const {
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(manager.xcb(), xcb_get_window_attributes(manager.xcb(), window), nullptr));
    return attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  }
  bool upWithTheKeyboard(xcb_window_t window) const { return viewable(window) && inputFocus() == window; }

  // As a task bar's minimise button or xdotool's windowminimize asks the manager.
  void minimise(xcb_window_t window) {
    const std::uint32_t iconicState = 3;
    const xcb_client_message_event_t iconify =
        testing::clientMessage(window, manager.atom("WM_CHANGE_STATE"), {iconicState});
    xcb_send_event(manager.xcb(), 0, manager.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&iconify));
    manager.sync();
  }

  TestClient manager{PrivateXServer::shared().display()};
};

TEST_P(MinimisedWindowOnScreen, ComesBackWithTheKeyboardWhenAskedFor) {
  const std::unique_ptr<AskedWindow> asked = GetParam().make();
  QWidget& window = asked->ask();
  const auto id = static_cast<xcb_window_t>(window.winId());
  ASSERT_TRUE(waitOnScreen([&] { return upWithTheKeyboard(id) && window.windowHandle()->isExposed(); }))
      << "the window never came up with the keyboard";
  // Its first exposure asked the manager for the keyboard once more, which would restore it if handled late.
  ASSERT_TRUE(managerCaughtUp());

  minimise(id);
  // Minimised as the person sees it, and as the application has heard by the time they ask again.
  ASSERT_TRUE(waitOnScreen([&] { return !viewable(id) && window.isMinimized(); })) << "the window never minimised";

  EXPECT_EQ(&asked->ask(), &window);
  EXPECT_TRUE(waitOnScreen([&] { return upWithTheKeyboard(id); }))
      << "the window stayed minimised; the keyboard is with " << inputFocus();
  EXPECT_FALSE(window.isMinimized());
}

INSTANTIATE_TEST_SUITE_P(
    WindowsOfOurs, MinimisedWindowOnScreen,
    ::testing::Values(Asking{"LibraryWindow", [] { return std::make_unique<LibraryWindowAsked>(); }},
                      Asking{"Help", [] { return std::make_unique<HelpWindowAsked>(); }},
                      Asking{"MarkupEditor", [] { return std::make_unique<MarkupEditorAsked>(); }}),
    [](const ::testing::TestParamInfo<Asking>& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel::testing
