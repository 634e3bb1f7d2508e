/*
 * Exercises the markup editor controller against a sample model and an offscreen windowing whose
 * order-front and order-out hooks only count. A test usually enters through annotate, waits until
 * the model reports its editing phase, leaves through the model, the window or the library, and
 * reads the outcome from the model, the host window and the list of finished shots. Opening and
 * leaving are waited for on the event loop, because a check made too early could still see the
 * previous state. Making the store fail brings out the rule that a first request warns and a
 * repeated one proceeds.
 */
#include "ProductUI/Widgets/Markup/MarkupEditorController.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MarkupCanvasFixture.h"
#include "ProductUI/Widgets/Markup/MarkupEditorView.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

using testing::markupMainExecutor;
using testing::patienceMs;

class MarkupEditorControllerTest : public ::testing::Test {
 protected:
  // The hooks are filled in before make receives the windowing, so the very first show is already
  // counted.
  MarkupEditorControllerTest() {
    CaptureWindowing windowing = CaptureWindowing::offscreen({0, 0}, false);
    windowing.orderFront = [this](QWidget&) { ++shows; };
    windowing.orderOut = [this](const std::vector<QWidget*>& windows) {
      // Counts windows, not calls: ordering out two windows at once adds 2.
      orderOuts += static_cast<int>(windows.size());
    };
    controller = MarkupEditorController::make(markupMainExecutor(), sample.model, windowing);
    controller->setOnFinished([this](const SavedShot& shot) { finished.push_back(shot); });
    // The sample arrives showing a picture; the editor starts with none.
    sample.model->done();
  }

  // The 100 by 80 given here differs from the sample picture's 640 by 400, so a finished shot that
  // reads 640 by 400 had its size replaced on the way.
  SavedShot shotOf(std::filesystem::path file) const { return {std::move(file), {}, 100, 80, "Editor"}; }

  // An arrow drawn in picture pixels.
  static void draw(MarkupEditorModel& editor) {
    editor.pointerDown({100, 100}, 1);
    editor.pointerDragged({300, 200});
    editor.pointerUp({300, 200});
  }
  // A mark on the open picture that the store refuses to keep.
  std::shared_ptr<MarkupEditorModel> markUnstorable() {
    // The failure is set before the stroke, so an attempt to store during the drawing fails too.
    // Nothing here lifts it again. A picture must be open, since the editor is dereferenced.
    sample.store->setFailure(MarkupStoreError::diskFull());
    const auto editor = sample.model->editor();
    draw(*editor);
    return editor;
  }

  bool editing() const { return sample.model->phase() == MarkupWindowPhase::editing(); }
  ::testing::AssertionResult opens(const SavedShot& shot) {
    // An editing phase left over from an open picture satisfies the wait at once, so success
    // proves a new opening only when nothing was being edited before the call.
    controller->annotate(shot);
    if (!QTest::qWaitFor([this] { return editing(); }, patienceMs)) {
      return ::testing::AssertionFailure() << "never opened";
    }
    return ::testing::AssertionSuccess();
  }
  // The model tells the controller it is done on the main executor, which the event loop runs.
  ::testing::AssertionResult left() {
    if (!QTest::qWaitFor([this] { return !controller->isShown(); }, patienceMs)) {
      return ::testing::AssertionFailure() << "never left the screen";
    }
    return ::testing::AssertionSuccess();
  }

  // Declared ahead of the controller, so the model exists before the controller is made and is
  // destroyed after it.
  MarkupEditorSample sample{markupMainExecutor(), testing::markupLightInks(), {640, 400}, 1};
  std::shared_ptr<MarkupEditorController> controller;
  int shows = 0;
  int orderOuts = 0;
  std::vector<SavedShot> finished;
};

TEST_F(MarkupEditorControllerTest, TheFirstAnnotateMakesTheWindowThatLaterOnesReuse) {
  EXPECT_EQ(controller->hostWindow(), nullptr);
  ASSERT_TRUE(opens(shotOf("/shots/one.png")));
  QWidget* window = controller->hostWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(window->size(), QSize(1040, 720));
  EXPECT_EQ(window->minimumSize(), QSize(900, 600));
  EXPECT_FALSE(window->windowTitle().isEmpty());
  EXPECT_EQ(sample.model->fileURL(), std::filesystem::path("/shots/one.png"));
  EXPECT_TRUE(controller->isShown());
  EXPECT_EQ(shows, 1);
  EXPECT_NE(controller->shareAnchor(), nullptr);

  // The move gives the window a place other than its first one, so an unchanged position after the
  // second opening shows that reuse does not put it back.
  window->move(window->pos() + QPoint(30, 20));
  const QPoint moved = window->pos();
  sample.model->done();
  ASSERT_TRUE(left());
  ASSERT_TRUE(opens(shotOf("/shots/two.png")));
  EXPECT_EQ(controller->hostWindow(), window);
  EXPECT_EQ(window->pos(), moved);
  EXPECT_EQ(sample.model->fileURL(), std::filesystem::path("/shots/two.png"));
}

TEST_F(MarkupEditorControllerTest, TheSameFileOpenAgainOnlyComesForward) {
  QTemporaryDir folder;
  // Only the parent of this path is used. The file itself is written one level down, in a
  // directory that a symbolic link can then name a second way.
  const std::filesystem::path real = std::filesystem::path(folder.path().toStdString()) / "shot.png";
  std::filesystem::create_directory(real.parent_path() / "real");
  const std::filesystem::path inside = real.parent_path() / "real" / "shot.png";
  { std::ofstream(inside) << "x"; }
  std::filesystem::create_symlink(real.parent_path() / "real", real.parent_path() / "link");
  struct Case {
    const char* name;
    std::filesystem::path again;
  };
  // Both spellings lead to the file already open: one has an extra dot component, the other goes
  // through the linked directory. Comparing the paths as plain text would miss both.
  const Case cases[] = {
      {"dot", inside.parent_path() / "." / "shot.png"},
      {"link", real.parent_path() / "link" / "shot.png"},
  };
  ASSERT_TRUE(opens(shotOf(inside)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto editor = sample.model->editor();
    const int before = shows;
    controller->annotate(shotOf(c.again));
    EXPECT_EQ(shows, before + 1);
    // The same editor object means the picture was not loaded again, which would have dropped
    // unsaved marks. The model also keeps the path it was opened with.
    EXPECT_EQ(sample.model->editor(), editor);
    EXPECT_EQ(sample.model->fileURL(), inside);
  }
}

TEST_F(MarkupEditorControllerTest, AFileThatFailedToOpenOpensAgain) {
  ASSERT_TRUE(opens(shotOf("/shots/one.png")));
  // Puts the model in a failed state for the very path asked for next. The rule for a file already
  // open must not apply here, or annotate would only raise the window and the wait for editing
  // would time out.
  sample.model->show(MarkupPictureError::unreadable, "/shots/one.png");
  EXPECT_TRUE(opens(shotOf("/shots/one.png")));
}

TEST_F(MarkupEditorControllerTest, DoneHandsOnlyAPreviewShotBackWithItsFinishedSize) {
  ASSERT_TRUE(opens(shotOf("/shots/preview.png")));
  sample.model->done();
  ASSERT_TRUE(left());
  EXPECT_EQ(orderOuts, 1);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].fileURL, std::filesystem::path("/shots/preview.png"));
  // The shot went in as 100 by 80 and comes back with the size of the sample picture, while its
  // path and app name are kept.
  EXPECT_EQ(finished[0].pixelWidth, 640);
  EXPECT_EQ(finished[0].pixelHeight, 400);
  EXPECT_EQ(finished[0].sourceAppName, "Editor");

  // A library item opens and closes the same way, but the count of finished shots stays at 1
  // because only a preview shot is handed back.
  LibraryItem item;
  item.fileURL = "/library/item.png";
  item.pixelWidth = 640;
  controller->annotate(item);
  ASSERT_TRUE(QTest::qWaitFor([this] { return editing(); }, patienceMs)) << "never opened";
  sample.model->done();
  ASSERT_TRUE(left());
  EXPECT_EQ(finished.size(), 1u);
}

TEST_F(MarkupEditorControllerTest, OnlyScreenshotItemsOpen) {
  LibraryItem movie;
  movie.kind = LibraryItemKind::recording;
  movie.fileURL = "/library/movie.mp4";
  controller->annotate(movie);
  EXPECT_EQ(controller->hostWindow(), nullptr);
  EXPECT_FALSE(controller->isShown());
}

TEST_F(MarkupEditorControllerTest, TheCloseButtonAndCtrlWAskTheModelAndTheWindowStays) {
  ASSERT_TRUE(opens(shotOf("/shots/one.png")));
  QWidget& window = *controller->hostWindow();
  // Qt creates a close event as accepted, so finding it not accepted shows that the window refused
  // to close itself. The model's done then takes it off the screen.
  QCloseEvent close;
  QCoreApplication::sendEvent(&window, &close);
  EXPECT_FALSE(close.isAccepted());
  ASSERT_TRUE(left());
  EXPECT_EQ(finished.size(), 1u);

  // The reference taken before the first close is still used here, which holds only because the
  // window survives it.
  ASSERT_TRUE(opens(shotOf("/shots/three.png")));
  QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
  ASSERT_TRUE(left());
  EXPECT_EQ(orderOuts, 2);
  EXPECT_EQ(finished.size(), 2u);
}

TEST_F(MarkupEditorControllerTest, KeysOfTheWindowReachTheModel) {
  ASSERT_TRUE(opens(shotOf("/shots/one.png")));
  ASSERT_TRUE(sample.model->isFitted());
  // Ctrl+1 asks for the actual size, so the fitted flag falls once the key has travelled from the
  // window to the model.
  QTest::keyClick(controller->hostWindow(), Qt::Key_1, Qt::ControlModifier);
  EXPECT_FALSE(sample.model->isFitted());
}

TEST_F(MarkupEditorControllerTest, TheLibraryLeavingTheShownFileSavesOrClosesIt) {
  ASSERT_TRUE(opens(shotOf("/shots/one.png")));
  EXPECT_FALSE(controller->fileWillLeave("/shots/other.png"));
  // The extra dot component still names the open file. This call only announces the move, so the
  // window remains shown until fileLeft.
  EXPECT_TRUE(controller->fileWillLeave("/shots/./one.png"));
  EXPECT_FALSE(controller->fileLeft("/shots/other.png"));
  EXPECT_TRUE(controller->isShown());
  EXPECT_TRUE(controller->fileLeft("/shots/one.png"));
  ASSERT_TRUE(left());
  // The file is gone from its place, so no finished shot is reported. A second fileLeft finds
  // nothing open and returns false.
  EXPECT_TRUE(finished.empty());
  EXPECT_FALSE(controller->fileLeft("/shots/one.png"));
}

// Another picture, or the quit, after markup that could not be stored: the window stays on the marks
// with the warning, as Done does, and the next request goes on without them.
TEST_F(MarkupEditorControllerTest, AnotherPictureWaitsForASecondAnnotateWhenTheMarkupCouldNotBeStored) {
  ASSERT_TRUE(opens(shotOf("/shots/one.png")));
  const auto marked = markUnstorable();
  const int before = shows;

  controller->annotate(shotOf("/shots/two.png"));
  // Lets queued work run, so that the unchanged path below is not merely an opening that had no
  // chance to start.
  QCoreApplication::processEvents();
  EXPECT_EQ(sample.model->fileURL(), std::filesystem::path("/shots/one.png"));
  EXPECT_EQ(sample.model->editor(), marked);
  EXPECT_EQ(marked->document().annotations.size(), 1u);
  EXPECT_TRUE(sample.model->closesWithoutSaving());
  EXPECT_EQ(shows, before + 1) << "the window comes forward with its warning";

  controller->annotate(shotOf("/shots/two.png"));
  // The first picture is still being edited at this point, so the phase alone would end the wait
  // too early; the path has to change as well.
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return editing() && sample.model->fileURL() == std::filesystem::path("/shots/two.png"); }, patienceMs))
      << "the second Annotate never opened its picture";
  EXPECT_FALSE(sample.model->warnedNotStored());
  EXPECT_TRUE(sample.store->documents().empty());
}

TEST_F(MarkupEditorControllerTest, TheQuitWaitsForASecondRequestWhenTheMarkupCouldNotBeStored) {
  ASSERT_TRUE(opens(shotOf("/shots/one.png")));
  draw(*sample.model->editor());
  EXPECT_TRUE(controller->storeBeforeQuitting()) << "stored markup lets the quit go at once";
  EXPECT_EQ(sample.store->documents().size(), 1u);

  // The same picture now gets a second mark while the store fails, so this request is held back
  // although the earlier one went through.
  const auto marked = markUnstorable();
  const int before = shows;
  EXPECT_FALSE(controller->storeBeforeQuitting());
  EXPECT_EQ(sample.model->editor(), marked);
  EXPECT_TRUE(sample.model->closesWithoutSaving());
  EXPECT_EQ(shows, before + 1) << "the window comes forward with its warning";

  // The store still fails, but the warning has been given, so the request passes. The controller
  // only answers; it does not take the window down.
  EXPECT_TRUE(controller->storeBeforeQuitting());
  EXPECT_TRUE(controller->isShown());
}

TEST_F(MarkupEditorControllerTest, WhatItHandedOutDoesNothingOnceItIsGone) {
  ASSERT_TRUE(opens(shotOf("/shots/one.png")));
  // The model outlives the controller here, so its done must not reach the finished handler
  // through anything the controller left behind.
  controller.reset();
  sample.model->done();
  EXPECT_TRUE(finished.empty());
}

}  // namespace
}  // namespace quorvel
