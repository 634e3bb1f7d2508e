// The export window on a real X display of its own: Escape pressed on the keyboard closes it, the
// exported file's name is laid out on the lines its label is given (X's font hinting measures text
// differently from the offscreen platform), and the exported file dragged out of the outcome reaches
// another program as a copy under its own name, UTF-8 or not, while a drop on our own window is refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Export/Doubles/ExportSample.h"
#include "ProductUI/Widgets/Export/ExportController.h"
#include "ProductUI/Widgets/Export/ExportDoneView.h"
#include "ProductUI/Widgets/Export/ExportDragSource.h"
#include "ProductUI/Widgets/Export/ExportFileNameLabel.h"
#include "ProductUI/Widgets/Export/ExportLowerPane.h"
#include "ProductUI/Widgets/Export/ExportPicturePaneView.h"
#include "ProductUI/Widgets/Export/ExportView.h"
#include "ProductUI/Widgets/Library/LibraryFileDrag.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Support/X11/XTestInput.h"
#include "Support/X11/WaitOnScreen.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"
#include "XdndTarget.h"

namespace quorvel {
namespace {

// X's key code of Escape on the server's default keymap.
constexpr std::uint8_t escapeKeycode = 9;

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class ExportWindowOnScreenTest : public ::testing::Test {
 protected:
  ExportWindowOnScreenTest() { controller = ExportController::make(sample.model, nullptr, CaptureWindowing::live()); }

  ~ExportWindowOnScreenTest() override {
    sample.model->done();
    main.runUntilIdle();
  }

  void run() {
    main.runUntilIdle();
    QCoreApplication::processEvents();
  }
  // The recording open and shown, its window ready for the keyboard.
  void showRecording() {
    controller->exportRecording("/nonexistent/Recordings/Talk.mov", ExportFormat::gif);
    run();
    QWidget* window = controller->hostWindow();
    ASSERT_TRUE(testing::waitOnScreen([window] { return window->isVisible() && window->isActiveWindow(); }));
  }
  // Exports to `file`, which then stands in the outcome.
  void exportTo(const std::filesystem::path& file) {
    ExportedFile exported = *sample.file(4);
    exported.url = file;
    sample.exporter->setOutcome(exported);
    sample.model->start();
    run();
    ASSERT_NE(view().lowerPane()->doneView(), nullptr);
    ASSERT_TRUE(testing::waitOnScreen([this] { return view().lowerPane()->doneView()->isVisible(); }));
  }
  ExportView& view() const { return *controller->view(); }

  void movePointer(QPoint to) { testing::movePointer(client, to.x(), to.y()); }

  // Drags from the outcome's handle to `to` and drops once `arrived` says the drag got there. The hand
  // runs beside the main thread, which the drag holds, and moves on only when the drag has begun;
  // answers the drag's action, nothing when the drag never began or never ended.
  std::optional<Qt::DropAction> dragOut(QPoint to, const std::function<bool()>& arrived) {
    ExportDragSource& source = *view().lowerPane()->doneView()->dragSource();
    std::atomic<bool> started = false;
    std::atomic<bool> ended = false;
    Qt::DropAction action = Qt::IgnoreAction;
    source.setDragStarter([&](QWidget& widget, const std::vector<std::filesystem::path>& files, const QImage& picture,
                              const QRectF& frame) {
      started = true;
      action = startLibraryFileDrag(widget, files, picture, frame);
      ended = true;
      return action;
    });
    const QPoint from = source.mapToGlobal(source.rect().center());
    const QDeadlineTimer giveUp(testing::patienceMs);
    std::thread hand([&] {
      movePointer(from);
      testing::pressButton(client);
      for (int step = 1; !started && !giveUp.hasExpired(); ++step) {
        movePointer(from + QPoint(4 + step % 4, 0));
        std::this_thread::yield();
      }
      for (int nudge = 0; started && !arrived() && !giveUp.hasExpired(); ++nudge) {
        movePointer(to + QPoint(nudge % 2, 0));
      }
      testing::releaseButton(client);
    });
    const bool finished = testing::waitOnScreen([&] { return ended.load(); });
    hand.join();
    if (!started) {
      ADD_FAILURE() << "the drag never began";
      return std::nullopt;
    }
    if (!finished) {
      ADD_FAILURE() << "the drag never ended: it hangs";
      return std::nullopt;
    }
    return action;
  }

  testing::TestClient client{testing::PrivateXServer::shared().display()};
  ManualExecutor main;
  ExportSample sample{main, ExportSample::plainSource()};
  std::shared_ptr<ExportController> controller;
};

TEST_F(ExportWindowOnScreenTest, EscapeOnTheKeyboardClosesTheWindow) {
  showRecording();
  tapKey(client, escapeKeycode);
  QWidget* window = controller->hostWindow();
  EXPECT_TRUE(testing::waitOnScreen([&] { return !controller->isShown() && !window->isVisible(); }));
  EXPECT_EQ(sample.model->phase(), ExportWindowPhase::empty());
}

TEST_F(ExportWindowOnScreenTest, TheExportedFilesNameShowsWholeOnTheLinesItsLabelIsGiven) {
  showRecording();
  const std::string names[] = {"Talk.mp4", "Talk 2026-09-21.gif", "Recording 2026-12-15 at 08.15.00.mp4",
                               "Fiery iffy offices fjord W.mp4", "Quarterly figures, final (2).gif"};
  for (const std::string& name : names) {
    exportTo(std::filesystem::path("/nonexistent/Exports") / name);
    const ExportFileNameLabel& label = *view().lowerPane()->doneView()->fileName();
    EXPECT_EQ(label.lines().join(u'|').toStdString(), name);
    EXPECT_EQ(label.size(), label.sizeHint()) << name;
    sample.model->chooseAgain();
    run();
  }
}

TEST_F(ExportWindowOnScreenTest, TheExportedFileDraggedOutIsCopiedByAnotherProgramAndRefusedByOurWindow) {
  QTemporaryDir folder;
  const std::filesystem::path base(folder.path().toStdString());
  const std::filesystem::path other = base / "other";
  showRecording();
  const QRect window = controller->hostWindow()->frameGeometry();
  std::optional<testing::XdndTarget> target;
  std::filesystem::path exported;
  // A name that is not UTF-8 reaches the other program in its own bytes, not as a name that does not exist.
  for (const std::string& name : {std::string("Talk 2026-09-21.gif"), std::string("Talk \xFF.gif")}) {
    SCOPED_TRACE(name);
    if (!exported.empty()) {
      sample.model->chooseAgain();
      run();
    }
    exported = base / name;
    { std::ofstream(exported, std::ios::binary) << "GIF89a " << name; }
    std::filesystem::remove_all(other);
    std::filesystem::create_directory(other);
    exportTo(exported);
    target.reset();
    target.emplace(testing::PrivateXServer::shared().display(), PixelRect{window.right() + 10, window.top(), 150, 300},
                   other);

    const std::optional<Qt::DropAction> copied =
        dragOut({window.right() + 80, window.top() + 150}, [&] { return target->waitForPosition(); });
    // Anything but a copy leaves no drop to wait for.
    ASSERT_EQ(copied, Qt::CopyAction);
    ASSERT_TRUE(testing::waitOnScreen([&] { return target->hasDropped(); })) << "the drop was never handled";
    EXPECT_THAT(target->offeredTypes(), ::testing::Contains("text/uri-list"));
    EXPECT_EQ(target->copies(), std::vector{other / name});
    EXPECT_EQ(contents(other / name), "GIF89a " + name);
    EXPECT_TRUE(std::filesystem::exists(exported)) << "a copy, not a move";
  }

  const QPoint onPicture = view().picturePane()->mapToGlobal(view().picturePane()->rect().center());
  int nudges = 0;
  const std::optional<Qt::DropAction> refused = dragOut(onPicture, [&nudges] { return ++nudges > 5; });
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused, Qt::IgnoreAction);
  EXPECT_EQ(target->copies().size(), 1u);
  EXPECT_EQ(sample.model->exportedFile()->url, exported);
}

}  // namespace
}  // namespace quorvel
