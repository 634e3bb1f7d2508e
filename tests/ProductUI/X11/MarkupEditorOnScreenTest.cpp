// The markup editor window on a real X display of its own, driven by XTest as a person's keyboard and
// mouse are: shown, it takes the keyboard; keypad Enter applies a crop; Ctrl+Shift+S opens the save
// dialog window-modal on the editor and transient for it, also while the search shortcut holds the
// same keys, in the screenshots folder, and Return there saves a PNG under the suggested name; the drag
// handle's file, dropped on another client's window, is copied by it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CaptureBar/Shots/FixedShotsFolder.h"
#include "Markup/Doubles/MarkupEditorSample.h"
#include "Markup/HandOut/MarkupExportFiles.h"
#include "ProductServices/Keys/LiveHotKeyRegistrar.h"
#include "ProductServices/Panels/LiveMarkupSavePanel.h"
#include "ProductServices/X11/X11Connection.h"
#include "ProductUI/Models/Markup/MarkupTexts.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Markup/MarkupEditorController.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasFixture.h"
#include "ProductUI/Widgets/Markup/MarkupDragSource.h"
#include "ProductUI/Widgets/Markup/MarkupEditorView.h"
#include "ProductUI/Widgets/Markup/MarkupStatusBar.h"
#include "ProductUI/Widgets/Shortcuts/ActiveWindowKeys.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/TestFolders.h"
#include "Support/X11/XTestInput.h"
#include "Support/X11/WaitOnScreen.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"

namespace quorvel {
namespace {

using testing::cancelledOnScreen;
using testing::markupMainExecutor;
using testing::waitOnScreen;

// Keycodes of the X server's default keyboard.
constexpr std::uint8_t keypadEnterKeycode = 104;
constexpr std::uint8_t returnKeycode = 36;
constexpr std::uint8_t sKeycode = 39;

namespace fs = std::filesystem;

std::string markupDropBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Another client's window that takes dropped files as a file manager does: it speaks the drag-and-drop
// protocol of X (version 5), accepts a copy, asks for the file list and copies each file into its
// folder. Served from the test's own connection without blocking.
class XdndCopyingTarget {
 public:
  XdndCopyingTarget(testing::TestClient& client, PixelRect rect, fs::path folder)
      : client_(client), folder_(std::move(folder)), window(client.create({.rect = rect, .colour = 0x406080})) {
    const std::uint32_t version = 5;
    client_.setProperty(window, "XdndAware", XCB_ATOM_ATOM, 32, &version, 1);
    client_.sync();
  }

  // Answers what arrived since the last call.
  void serve() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(client_.xcb())) {
      const std::uint8_t type = event->response_type & 0x7F;
      if (type == XCB_CLIENT_MESSAGE) {
        handle(*reinterpret_cast<xcb_client_message_event_t*>(event));
      } else if (type == XCB_SELECTION_NOTIFY) {
        copyOffered();
      }
      std::free(event);
    }
    xcb_flush(client_.xcb());
  }

  std::vector<std::string> offeredTypes;
  bool positioned = false;
  std::vector<fs::path> offeredFiles;
  std::vector<fs::path> copies;
  bool finished = false;

 private:
  void handle(const xcb_client_message_event_t& message) {
    const std::uint32_t* data = message.data.data32;
    if (message.type == client_.atom("XdndEnter")) {
      source_ = data[0];
      std::vector<xcb_atom_t> types{data[2], data[3], data[4]};
      if ((data[1] & 1) != 0) types = client_.atoms(source_, "XdndTypeList");
      for (const xcb_atom_t atom : types) {
        if (atom != XCB_NONE) offeredTypes.push_back(atomName(atom));
      }
    } else if (message.type == client_.atom("XdndPosition")) {
      positioned = true;
      send("XdndStatus", {window, 1, 0, 0, client_.atom("XdndActionCopy")});
    } else if (message.type == client_.atom("XdndDrop")) {
      xcb_convert_selection(client_.xcb(), window, client_.atom("XdndSelection"), client_.atom("text/uri-list"),
                            client_.atom("QUORVEL_TEST_DROP"), data[2]);
    }
  }

  void copyOffered() {
    std::istringstream lines(client_.property(window, "QUORVEL_TEST_DROP", client_.atom("text/uri-list")));
    std::string line;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line.front() == '#') continue;
      const fs::path file = QUrl(QString::fromStdString(line)).toLocalFile().toStdString();
      offeredFiles.push_back(file);
      std::error_code error;
      fs::create_directories(folder_, error);
      if (fs::copy_file(file, folder_ / file.filename(), error)) copies.push_back(folder_ / file.filename());
    }
    send("XdndFinished", {window, 1, client_.atom("XdndActionCopy"), 0, 0});
    finished = true;
  }

  void send(std::string_view name, std::array<std::uint32_t, 5> data) {
    const xcb_client_message_event_t message = testing::clientMessage(source_, client_.atom(name), data);
    xcb_send_event(client_.xcb(), 0, source_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  }

  std::string atomName(xcb_atom_t atom) {
    std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> reply(
        xcb_get_atom_name_reply(client_.xcb(), xcb_get_atom_name(client_.xcb(), atom), nullptr), &std::free);
    if (reply == nullptr) return {};
    return std::string(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
  }

  testing::TestClient& client_;
  fs::path folder_;
  xcb_window_t source_ = XCB_NONE;

 public:
  const xcb_window_t window;
};

class MarkupEditorOnScreenTest : public ::testing::Test {
 protected:
  MarkupEditorOnScreenTest() {
    controller = MarkupEditorController::make(markupMainExecutor(), model, CaptureWindowing::live());
    panelWindow->follow(controller);
  }
  // The window goes with its controller. A command still under way (a save dialog's answer, a copy)
  // holds the window model until it has ended on the main executor, so Qt's event loop runs until the
  // fixture alone holds the model.
  void TearDown() override {
    if (QWidget* window = controller->hostWindow()) window->hide();
    controller.reset();
    EXPECT_TRUE(waitOnScreen([&] { return model.use_count() == 1; })) << "a command of the window never ended";
  }

  QFileDialog* saveDialog() const {
    auto* dialog = controller->hostWindow()->findChild<QFileDialog*>();
    return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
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

  void movePointer(QPoint to) { testing::movePointer(client, to.x(), to.y()); }

  testing::TestClient client{testing::PrivateXServer::shared().display()};
  testing::TemporaryFolder folder;
  MarkupEditorSample sample{markupMainExecutor(), testing::markupLightInks(), {1000, 800}, 1};
  std::shared_ptr<PanelWindow> panelWindow = std::make_shared<PanelWindow>();
  std::shared_ptr<LiveMarkupSavePanel> savePanel =
      std::make_shared<LiveMarkupSavePanel>(std::make_shared<FixedShotsFolder>(folder / "Shots"), panelWindow);
  // Drag-out files on disk, so that another client can read them.
  std::shared_ptr<MarkupExportFiles> files = std::make_shared<MarkupExportFiles>(folder / "markup-drag");
  std::shared_ptr<MarkupWindowModel> model =
      MarkupWindowModel::make(markupMainExecutor(), sample.flattener, MarkupExporter(sample.flattener, files),
                              sample.pasteboard, savePanel, sample.sharer, ProductIdentity::placeholder());
  std::shared_ptr<MarkupEditorController> controller;
};

TEST_F(MarkupEditorOnScreenTest, KeypadEnterFromTheKeyboardAppliesTheCrop) {
  ASSERT_TRUE(opened());
  model->editor()->choose(MarkupTool::crop);
  model->editor()->nudgeCrop(MarkupDirection::left, true, true);
  ASSERT_FALSE(model->editor()->hasCrop());

  tapKey(client, keypadEnterKeycode);
  EXPECT_TRUE(waitOnScreen([&] { return model->editor()->hasCrop(); }));
}

// A person who annotates another picture while the marks on this one could not be stored is told so in
// the editor, which keeps the keyboard and the marks; the next Annotate goes on.
TEST_F(MarkupEditorOnScreenTest, MarksThatCouldNotBeStoredKeepTheEditorOnThemWithTheWarning) {
  ASSERT_TRUE(opened());
  sample.store->setFailure(MarkupStoreError::diskFull());
  MarkupEditorModel& editor = *model->editor();
  editor.pointerDown({100, 100}, 1);
  editor.pointerDragged({600, 400});
  editor.pointerUp({600, 400});

  controller->annotate(SavedShot{folder / "Other.png", {}, 1000, 800, std::nullopt});
  testing::serverCaughtUp();
  QWidget* window = controller->hostWindow();
  EXPECT_EQ(inputFocus(), static_cast<xcb_window_t>(window->winId()));
  EXPECT_EQ(model->fileURL(), sample.file);
  EXPECT_EQ(model->editor()->document().annotations.size(), 1u);
  const MarkupStatusBar& bar = *controller->view()->statusBar();
  EXPECT_EQ(bar.information()->text(), shown(L10n::Markup::saveProblemOnDone(MarkupStoreError::diskFull())));
  EXPECT_EQ(bar.doneButton()->label().title, shown(L10n::Markup::closeAnyway()));
  // What the screen shows, for a person to look at.
  const QString pictures = QString(quorvel::testing::testBinaryFolder()) + "/markup-editor";
  QDir().mkpath(pictures);
  EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(pictures + "/not-stored.png"));

  controller->annotate(SavedShot{folder / "Other.png", {}, 1000, 800, std::nullopt});
  EXPECT_TRUE(waitOnScreen([&] { return model->fileURL() == folder / "Other.png" && model->editor() != nullptr; }));
}

TEST_F(MarkupEditorOnScreenTest, CtrlShiftSOpensTheSaveDialogModalOnTheEditorAndTransientForIt) {
  ASSERT_TRUE(opened());
  tapWithControlShift(client, sKeycode);
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(waitOnScreen([&] { return (dialog = saveDialog()) != nullptr; }));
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

// The suggested name holds the capture time's dots, which must not pass for the file's suffix.
TEST_F(MarkupEditorOnScreenTest, ReturnInTheSaveDialogWritesAPngUnderTheSuggestedNameInTheScreenshotsFolder) {
  fs::create_directories(folder / "Shots");
  ASSERT_TRUE(opened());
  model->setCopyName([](const fs::path&) { return std::string("Screenshot 2026-12-15 12.59.08 (annotated)"); });
  tapWithControlShift(client, sKeycode);
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(waitOnScreen([&] { return (dialog = saveDialog()) != nullptr && dialog->isActiveWindow(); }));
  EXPECT_EQ(fs::path(dialog->directory().absolutePath().toStdString()), folder / "Shots");
  tapKey(client, returnKeycode);
  EXPECT_TRUE(waitOnScreen([&] { return model->notice() == MarkupWindowNotice::saved(); }));
  EXPECT_EQ(testing::namesIn(folder / "Shots"),
            std::vector<std::string>{"Screenshot 2026-12-15 12.59.08 (annotated).png"});
  EXPECT_TRUE(
      testing::readFile(folder / "Shots" / "Screenshot 2026-12-15 12.59.08 (annotated).png").starts_with("\x89PNG"));
}

Task<void> collectHotKeys(AsyncStream<HotKeyName> stream, std::vector<HotKeyName>& into) {
  for (;;) {
    std::optional<HotKeyName> name = co_await stream.next();
    if (!name) co_return;
    into.push_back(*name);
  }
}

// Ctrl+Shift+S is also the search shortcut's default, which the desktop hands to our global grab before
// the editor: the editor in front saves a copy, and the shortcut searches once no window of ours holds
// the keyboard.
TEST_F(MarkupEditorOnScreenTest, TheSearchShortcutsKeysInTheEditorSaveACopyAndSearchElsewhere) {
  auto connection = X11Connection::open(testing::PrivateXServer::shared().display());
  ASSERT_TRUE(connection.has_value());
  LiveHotKeyRegistrar hotKeys(*connection, markupMainExecutor());
  hotKeys.offerPressesFirst(&activeWindowTakesKeys);
  ASSERT_TRUE(hotKeys.registerAs(KeyCombination::searchDefault, HotKeyName::search()));
  std::vector<HotKeyName> searches;
  const TaskHandle<void> collecting = spawn(markupMainExecutor(), collectHotKeys(hotKeys.presses(), searches));

  ASSERT_TRUE(opened());
  tapWithControlShift(client, sKeycode);
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(waitOnScreen([&] { return (dialog = saveDialog()) != nullptr; }));
  EXPECT_TRUE(searches.empty());
  dialog->reject();

  controller->hostWindow()->hide();
  ASSERT_TRUE(waitOnScreen([] { return QApplication::activeWindow() == nullptr; }));
  tapWithControlShift(client, sKeycode);
  EXPECT_TRUE(waitOnScreen([&] { return searches == std::vector{HotKeyName::search()}; }));
  EXPECT_EQ(saveDialog(), nullptr);
  EXPECT_TRUE(cancelledOnScreen(collecting)) << "the presses were never let go";
}

// The press, the drag to the other window and the release come one after another as the drag reaches
// each state, from a timer that also runs inside the drag's own event loop.
TEST_F(MarkupEditorOnScreenTest, TheDragHandlesFileDroppedOnAnotherClientIsCopiedByIt) {
  sample.store->seed(MarkupEditorSample::everyKind(sample.pixelSize), sample.file);
  ASSERT_TRUE(opened());
  const MarkupDragSource* handle = controller->view()->statusBar()->dragSource();
  const QPoint from = handle->mapToGlobal(handle->rect().center());
  XdndCopyingTarget target(client, {0, 0, 100, 100}, folder / "dropped");
  ASSERT_FALSE(controller->hostWindow()->frameGeometry().intersects(QRect(0, 0, 100, 100)));
  const QPoint to(50, 50);

  const xcb_atom_t dragSelection = client.atom("XdndSelection");
  const auto dragging = [&] {
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(client.xcb(), xcb_get_selection_owner(client.xcb(), dragSelection), nullptr),
        &std::free);
    return owner != nullptr && owner->owner != XCB_NONE;
  };
  enum class Step { press, waitForDrag, moveOver, waitForPosition, waitForFinish, done };
  Step step = Step::press;
  int moves = 0;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    target.serve();
    switch (step) {
      case Step::press:
        movePointer(from);
        testing::pressButton(client);
        movePointer(from + QPoint(-6, -6));
        step = Step::waitForDrag;
        break;
      case Step::waitForDrag:
        if (dragging()) step = Step::moveOver;
        break;
      case Step::moveOver:
        ++moves;
        movePointer(from + (to - from) * moves / 8);
        if (moves == 8) step = Step::waitForPosition;
        break;
      case Step::waitForPosition:
        if (target.positioned) {
          testing::releaseButton(client);
          step = Step::waitForFinish;
        } else {
          movePointer(to + QPoint(moves++ % 2, 0));
        }
        break;
      case Step::waitForFinish:
        if (target.finished) step = Step::done;
        break;
      case Step::done:
        break;
    }
  });
  driver.start(10);
  EXPECT_TRUE(waitOnScreen([&] { return step == Step::done; })) << "stopped before " << static_cast<int>(step);
  driver.stop();

  EXPECT_THAT(target.offeredTypes, ::testing::Contains("text/uri-list"));
  ASSERT_EQ(target.offeredFiles.size(), 1u);
  EXPECT_EQ(target.offeredFiles.front().parent_path().parent_path(), folder / "markup-drag")
      << "the flattened copy in the drag folder";
  ASSERT_EQ(target.copies.size(), 1u);
  EXPECT_EQ(markupDropBytes(target.copies.front()), markupDropBytes(target.offeredFiles.front()));
}

}  // namespace
}  // namespace quorvel
