/*
 * Tests how the export window is made, reused, brought forward and hidden. A request goes through
 * exportRecording to the window model, the opening finishes when the manual executor runs, and the
 * controller shows or hides its one window through windowing callbacks, which here just count.
 * Queued work moves on when main.runUntilIdle() is called, and the exporter double can hold its
 * work so that a phase in between can be observed. Because the callbacks just count, tests that
 * need real focus show the window themselves.
 */
#include "ProductUI/Widgets/Export/ExportController.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "Export/Doubles/ExportSample.h"
#include "ProductUI/Widgets/Export/ExportView.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

// The sample's source, placed at a file of its own.
ExportSource sourceAt(const std::filesystem::path& file) {
  const ExportSource& plain = ExportSample::plainSource();
  return ExportSource(file, plain.pixelSize, plain.frames, plain.framesPerSecond, plain.hasSound, plain.hasMicrophone);
}

class ExportControllerTest : public ::testing::Test {
 protected:
  ExportControllerTest() {
    CaptureWindowing windowing = CaptureWindowing::offscreen({0, 0}, false);
    windowing.orderFront = [this](QWidget&) { ++shows; };
    windowing.orderOut = [this](const std::vector<QWidget*>& windows) {
      // Windows are counted, not calls, so 1 means that a single window went out.
      orderOuts += static_cast<int>(windows.size());
    };
    controller = ExportController::make(sample.model, nullptr, windowing);
  }

  // Asks for the recording at `file` and lets it open.
  void exportFile(const std::filesystem::path& file) {
    // The source has to be in place before the request, because the opening gets it from the
    // exporter.
    sample.exporter->setSource(sourceAt(file));
    controller->exportRecording(file, ExportFormat::mp4);
    main.runUntilIdle();
  }
  bool ready() const { return sample.model->phase() == ExportWindowPhase::ready(); }
  void startExport() {
    // The held export cannot finish, so isExporting() stays true after the executor has run dry. A
    // failed ASSERT here leaves this helper but not the calling test.
    sample.exporter->hold(true, false, false);
    sample.model->start();
    main.runUntilIdle();
    ASSERT_TRUE(controller->isExporting());
  }

  // Declared before sample, which is constructed with it.
  ManualExecutor main;
  ExportSample sample{main, ExportSample::plainSource()};
  std::shared_ptr<ExportController> controller;
  int shows = 0;
  int orderOuts = 0;
};

TEST_F(ExportControllerTest, TheFirstExportMakesTheWindowThatLaterOnesReuse) {
  EXPECT_EQ(controller->hostWindow(), nullptr);
  EXPECT_EQ(controller->shareAnchor(), nullptr);
  exportFile("/recordings/one.mov");
  ASSERT_TRUE(ready());
  QWidget* window = controller->hostWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(window->size(), QSize(880, 740));
  EXPECT_EQ(window->minimumSize(), QSize(780, 660));
  EXPECT_FALSE(window->windowTitle().isEmpty());
  EXPECT_TRUE(controller->isShown());
  EXPECT_EQ(shows, 1);
  EXPECT_NE(sample.model->exportModel()->kind().movie(), nullptr);

  // Moved off its first place, so that an equal position later means the window was reused without
  // being placed anew.
  window->move(window->pos() + QPoint(30, 20));
  const QPoint moved = window->pos();
  sample.model->done();
  EXPECT_FALSE(controller->isShown());
  EXPECT_EQ(orderOuts, 1);
  exportFile("/recordings/two.mov");
  EXPECT_EQ(controller->hostWindow(), window);
  EXPECT_EQ(window->pos(), moved);
  EXPECT_EQ(sample.model->fileURL(), std::filesystem::path("/recordings/two.mov"));
}

TEST_F(ExportControllerTest, TheShownFileAskedAgainOnlyComesForward) {
  QTemporaryDir folder;
  const std::filesystem::path base(folder.path().toStdString());
  std::filesystem::create_directory(base / "real");
  const std::filesystem::path inside = base / "real" / "talk.mov";
  { std::ofstream(inside) << "x"; }
  // The link has to exist on disk: spelling alone would not tell that link/talk.mov and
  // real/talk.mov are one file.
  std::filesystem::create_symlink(base / "real", base / "link");
  struct Case {
    const char* name;
    std::filesystem::path again;
  };
  const Case cases[] = {
      {"dot", base / "real" / "." / "talk.mov"},
      {"dot-dot", base / "link" / ".." / "real" / "talk.mov"},
      {"link", base / "link" / "talk.mov"},
  };
  exportFile(inside);
  ASSERT_TRUE(ready());
  // The trim leaves a mark that a reopened recording would not have. Together with the unchanged
  // model pointer it shows that the work done so far is kept.
  sample.model->step(ExportTrimEdge::start, 5);
  const std::shared_ptr<ExportModel> shown = sample.model->exportModel();
  const auto trim = shown->trim().trim();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = shows;
    controller->exportRecording(c.again, ExportFormat::mp4);
    EXPECT_EQ(shows, before + 1);
    EXPECT_TRUE(ready()) << "not reopened";
    EXPECT_EQ(sample.model->exportModel(), shown);
    EXPECT_EQ(shown->trim().trim(), trim);
  }

  // While it opens, too.
  sample.exporter->hold(false, false, true);
  // This time the opening itself is held. No other.mov exists on disk, so the paths must also
  // compare equal when there is no file to resolve.
  exportFile(base / "other.mov");
  ASSERT_EQ(sample.model->phase(), ExportWindowPhase::opening());
  controller->exportRecording(base / "." / "other.mov", ExportFormat::mp4);
  EXPECT_EQ(sample.model->phase(), ExportWindowPhase::opening());
  EXPECT_EQ(sample.exporter->waitingCount(), 1u) << "no second opening";
  sample.exporter->release();
  main.runUntilIdle();
  EXPECT_TRUE(ready());
}

TEST_F(ExportControllerTest, AnotherFileOrOneThatFailedOpensInTheSameWindow) {
  exportFile("/recordings/one.mov");
  startExport();
  exportFile("/recordings/two.mov");
  EXPECT_TRUE(ready());
  EXPECT_FALSE(controller->isExporting()) << "the export of the first is abandoned";
  EXPECT_EQ(sample.model->fileURL(), std::filesystem::path("/recordings/two.mov"));

  sample.exporter->setSourceError(ExportError::of(ExportError::Kind::sourceUnreadable));
  // Asked directly and not through exportFile(), which would set a source first.
  controller->exportRecording("/recordings/bad.mov", ExportFormat::mp4);
  main.runUntilIdle();
  ASSERT_TRUE(std::holds_alternative<ExportWindowPhase::Unreadable>(sample.model->phase().value));
  sample.exporter->setSourceError(std::nullopt);
  // The same path as the failed request: the shortcut for a file already shown must not apply when
  // that file could not be read.
  exportFile("/recordings/bad.mov");
  EXPECT_TRUE(ready()) << "an unreadable recording asked again opens again";
  EXPECT_TRUE(controller->isShown());
}

TEST_F(ExportControllerTest, ALeavingFileClosesTheWindowOnlyWhenShownAndNotExporting) {
  // The result tells whether the window was closed. Asking before a window exists is allowed and
  // gives false.
  EXPECT_FALSE(controller->fileLeft("/recordings/one.mov")) << "never shown";
  exportFile("/recordings/one.mov");
  EXPECT_FALSE(controller->fileLeft("/recordings/other.mov"));
  startExport();
  EXPECT_FALSE(controller->fileLeft("/recordings/one.mov")) << "exporting";
  EXPECT_TRUE(controller->isExporting());
  EXPECT_TRUE(controller->isShown());
  // cancel() ends the export in the model, release() frees the held work, and the executor then
  // lets both settle before fileLeft is asked again.
  sample.model->cancel();
  sample.exporter->release();
  main.runUntilIdle();
  ASSERT_FALSE(controller->isExporting());

  EXPECT_TRUE(controller->fileLeft("/recordings/./one.mov"));
  EXPECT_FALSE(controller->isShown());
  EXPECT_EQ(orderOuts, 1);
  EXPECT_EQ(sample.model->phase(), ExportWindowPhase::empty());
  EXPECT_FALSE(controller->fileLeft("/recordings/one.mov")) << "hidden";
}

TEST_F(ExportControllerTest, TheCloseButtonEndsTheWorkAndTheWindowStays) {
  exportFile("/recordings/one.mov");
  QWidget* window = controller->hostWindow();
  QCloseEvent close;
  QCoreApplication::sendEvent(window, &close);
  // Ignoring the close event keeps Qt from closing the widget. The controller takes the window out
  // through orderOut instead and keeps it for the next export.
  EXPECT_FALSE(close.isAccepted());
  EXPECT_FALSE(controller->isShown());
  EXPECT_EQ(orderOuts, 1);
  EXPECT_EQ(sample.model->phase(), ExportWindowPhase::empty());
  EXPECT_EQ(controller->hostWindow(), window);
}

TEST_F(ExportControllerTest, ReturnPressesTheFocusedCloseOfARecordingThatCannotBeRead) {
  sample.exporter->setSourceError(ExportError::of(ExportError::Kind::sourceUnreadable));
  controller->exportRecording("/recordings/broken.mov", ExportFormat::mp4);
  main.runUntilIdle();
  ASSERT_TRUE(std::holds_alternative<ExportWindowPhase::Unreadable>(sample.model->phase().value));
  QWidget& window = *controller->hostWindow();
  // The windowing callback just counts, so the window is shown for real here: without an active
  // window no button can have the focus. The hide() at the end undoes this, since the orderOut
  // callback does not.
  window.show();
  QApplication::setActiveWindow(&window);
  const StyledButton* close = window.findChild<ExportView*>()->closeButton();
  ASSERT_EQ(QApplication::focusWidget(), close);
  // With Ctrl held, Return does not press the focused button, so the window stays.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(controller->isShown());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(controller->isShown());
  EXPECT_EQ(orderOuts, 1);
  EXPECT_EQ(sample.model->phase(), ExportWindowPhase::empty());
  window.hide();
}

TEST_F(ExportControllerTest, WhatItHandedOutDoesNothingOnceItIsGone) {
  exportFile("/recordings/one.mov");
  // The pointer expiring proves that nothing handed out keeps the controller alive. done() then
  // reaches callbacks whose controller is gone, and no window goes out.
  const std::weak_ptr<ExportController> weak = controller;
  controller.reset();
  EXPECT_TRUE(weak.expired());
  sample.model->done();
  EXPECT_EQ(orderOuts, 0);
}

// The window's keys, pressed in a window showing a recording ready to export.
class ExportWindowKeysTest : public ExportControllerTest {
 protected:
  ExportWindowKeysTest() {
    exportFile("/recordings/one.mov");
    // Holding the export lets a test see that it has started before it can finish.
    sample.exporter->hold(true, false, false);
  }
  // Sends the key to the window itself, past whichever control has the focus. repeated marks the
  // event as auto-repeat, as from a key held down.
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeated = false) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeated);
    QCoreApplication::sendEvent(controller->hostWindow(), &event);
    main.runUntilIdle();
  }
};

TEST_F(ExportWindowKeysTest, ReturnAndEnterStartTheExportUnlessCtrlAltOrSuperIsHeld) {
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool starts;
  };
  // The keypad modifier and Shift are let through; Ctrl, Alt and Super block the start, and Alt
  // does so even together with the keypad modifier.
  const Case cases[] = {
      {"Return", Qt::Key_Return, Qt::NoModifier, true},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
      {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, true},
      {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false},
      {"Alt+Return", Qt::Key_Return, Qt::AltModifier, false},
      {"Super+Return", Qt::Key_Return, Qt::MetaModifier, false},
      {"Alt+keypad Enter", Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    press(c.key, c.modifiers);
    EXPECT_EQ(controller->isExporting(), c.starts);
    // Goes back to the choices, since the next case would otherwise begin in a running or
    // cancelled export.
    if (controller->isExporting()) {
      sample.model->cancel();
      main.runUntilIdle();
      sample.model->chooseAgain();
    }
  }
}

TEST_F(ExportWindowKeysTest, EscapeClosesAndAHeldKeyActsOnce) {
  press(Qt::Key_Escape, Qt::ControlModifier);
  EXPECT_TRUE(controller->isShown());
  press(Qt::Key_Escape, Qt::NoModifier, true);
  EXPECT_TRUE(controller->isShown()) << "a repeat alone does nothing";
  press(Qt::Key_Return);
  ASSERT_TRUE(controller->isExporting());
  press(Qt::Key_Escape);
  EXPECT_TRUE(controller->isShown()) << "the first Escape stops the export";
  EXPECT_FALSE(controller->isExporting());
  // This repeat belongs to the press that stopped the export; acting on it would close the window
  // in the same stroke. A fresh press is needed to close it.
  press(Qt::Key_Escape, Qt::NoModifier, true);
  EXPECT_TRUE(controller->isShown());
  press(Qt::Key_Escape);
  EXPECT_FALSE(controller->isShown());
}

TEST_F(ExportWindowKeysTest, SpaceReachesTheFocusedControl) {
  QWidget& window = *controller->hostWindow();
  // Both the pointer and the window own the control. It is destroyed first, at the end of the
  // test, and takes itself off its parent then, so it is not deleted twice.
  auto control = std::make_unique<QPushButton>(&window);
  int clicks = 0;
  QObject::connect(control.get(), &QPushButton::clicked, [&clicks] { ++clicks; });
  window.show();
  QApplication::setActiveWindow(&window);
  control->setFocus();
  ASSERT_EQ(window.focusWidget(), control.get());
  const bool playing = sample.model->isPlaying();
  QTest::keyClick(control.get(), Qt::Key_Space);
  EXPECT_EQ(clicks, 1);
  // With a control focused, Space presses that control and leaves playback as it was.
  EXPECT_EQ(sample.model->isPlaying(), playing);
  window.hide();
}

}  // namespace
}  // namespace quorvel
