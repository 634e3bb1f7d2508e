/*
 * Checks when the status bar's drag source starts a drag of the flattened picture file. After a
 * press the file is awaited; a move far enough starts the drag at once if the file is ready, or
 * leaves it waiting until the file comes or the button is released. The fixture sets a drag
 * starter that only records the files and pictures it is given, so the tests can count the drags.
 */
#include "ProductUI/Widgets/Markup/MarkupDragSource.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

#include <filesystem>
#include <memory>
#include <vector>

#include "MarkupCanvasFixture.h"
#include "ProductUI/Widgets/Markup/MarkupStatusBar.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

using testing::markupMainExecutor;

class MarkupDragSourceTest : public ::testing::Test {
 protected:
  MarkupDragSourceTest() : sample(markupMainExecutor(), testing::markupLightInks(), {400, 300}, 1) {
    sample.show(MarkupEditorSample::everyKind(sample.pixelSize));
    source().setDragStarter([this](QWidget&, const std::vector<std::filesystem::path>& files, const QImage& picture,
                                   const QRectF&) {
      dragged.push_back(files);
      pictures.push_back(picture);
      return Qt::CopyAction;
    });
  }

  // A press leaves a task that waits for the finished file and holds the window model until it has
  // ended on the main executor. Once the status bar, the model's other holder, has gone, Qt's event loop
  // runs until the sample alone holds the model.
  void TearDown() override {
    bar.reset();
    EXPECT_TRUE(QTest::qWaitFor([this] { return sample.model.use_count() == 1; }, testing::patienceMs))
        << "a task of the drag source never ended";
  }

  MarkupDragSource& source() { return *bar->dragSource(); }

  void mouse(QEvent::Type type, QPointF at) {
    // On a release the button has already left the held set, as Qt reports it.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, source().mapToGlobal(at), Qt::LeftButton, held, {});
    QApplication::sendEvent(&source(), &event);
  }

  bool waitForFile() {
    return QTest::qWaitFor([this] { return sample.model->readyFlattenedFile().has_value(); }, testing::patienceMs);
  }

  // Declared before the bar, whose initialiser uses sample.model; members are initialised in this
  // order.
  MarkupEditorSample sample;
  std::unique_ptr<MarkupStatusBar> bar = std::make_unique<MarkupStatusBar>(markupMainExecutor(), sample.model, nullptr);
  std::vector<std::vector<std::filesystem::path>> dragged;
  std::vector<QImage> pictures;
};

TEST_F(MarkupDragSourceTest, DragsTheFinishedFileOncePerPressFromThreePoints) {
  mouse(QEvent::MouseButtonPress, {5, 5});
  ASSERT_TRUE(waitForFile());
  // 2.9 points from the press is too little, 3 is enough. The move to 20 belongs to the same press
  // and starts no second drag.
  mouse(QEvent::MouseMove, {7.9, 5});
  EXPECT_TRUE(dragged.empty());
  mouse(QEvent::MouseMove, {8, 5});
  mouse(QEvent::MouseMove, {20, 5});
  ASSERT_EQ(dragged.size(), 1U);
  EXPECT_EQ(dragged.front(), std::vector{*sample.model->readyFlattenedFile()});
  EXPECT_FALSE(pictures.front().isNull());
  mouse(QEvent::MouseButtonRelease, {20, 5});
}

TEST_F(MarkupDragSourceTest, AWaitingDragStartsWhenTheFileComesWhileTheButtonIsHeld) {
  mouse(QEvent::MouseButtonPress, {5, 5});
  mouse(QEvent::MouseMove, {15, 5});
  // The move alone starts nothing while the file is still missing; the wait below lets the event
  // loop bring it.
  ASSERT_TRUE(dragged.empty());
  ASSERT_TRUE(QTest::qWaitFor([this] { return !dragged.empty(); }, testing::patienceMs)) << "the drag never started";
  EXPECT_EQ(dragged.size(), 1U);
}

TEST_F(MarkupDragSourceTest, AWaitingDragReleasedBeforeTheFileComesNeverStarts) {
  mouse(QEvent::MouseButtonPress, {5, 5});
  mouse(QEvent::MouseMove, {15, 5});
  mouse(QEvent::MouseButtonRelease, {15, 5});
  ASSERT_TRUE(waitForFile());
  // Gives a drag still queued for the finished file its chance to start before the check.
  QCoreApplication::processEvents();
  EXPECT_TRUE(dragged.empty());
}

TEST_F(MarkupDragSourceTest, NothingToDragWhileNoPictureIsOpen) {
  EXPECT_FALSE(source().isHidden());
  sample.model->done();
  EXPECT_TRUE(source().isHidden());
}

}  // namespace
}  // namespace quorvel
