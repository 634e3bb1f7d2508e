// The shot preview's content: its buttons, tool tips and status line, dragging the shot out, and
// pictures of the preview with and without Annotate, with a notice and without a picture.
#include "ProductUI/Widgets/ShotPreview/ShotPreviewView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <vector>

#include "LookPixels.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/ShotPreview/ShotDragSource.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "ShotPreviewFixture.h"
#include "Support/WidgetPicture.h"

namespace quorvel {
namespace {

using testing::firstPreviewShot;

// What the view handed over when a drag began: the files, and the rectangle its picture fills
// within the source.
struct StartedDrag {
  std::vector<std::filesystem::path> files;
  QRectF frame;
};

class ShotPreviewViewTest : public testing::ShotPreviewFixture {
 protected:
  // Shown at its natural size because the tests read laid-out widths and rectangles. Without a
  // drag file the view has no drag source, and then no starter is set.
  std::unique_ptr<ShotPreviewView> makeView(std::optional<QImage> thumbnail,
                                            std::optional<std::filesystem::path> dragFile) {
    auto view = std::make_unique<ShotPreviewView>(main, model, std::move(thumbnail), std::move(dragFile));
    view->adjustSize();
    view->show();
    if (ShotDragSource* source = view->dragSource()) {
      // The starter records the drag and answers at once, so no real drop is needed. It reads
      // `dropAction` when called, so a test may choose the outcome at any time before the drag.
      source->setDragStarter(
          [this](QWidget&, const std::vector<std::filesystem::path>& files, const QImage&, const QRectF& frame) {
            drags.push_back({files, frame});
            return dropAction;
          });
    }
    return view;
  }

  // Presses on the picture's centre and moves by `distance` to the right.
  void dragBy(ShotPreviewView& view, double distance) {
    // Needs a view made with a drag file; otherwise there is no source to dereference.
    ShotDragSource& source = *view.dragSource();
    const QPointF centre = QRectF(source.rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, source.mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&source, &press);
    const QPointF to = centre + QPointF(distance, 0);
    // A move event names no button of its own; the left button counts as held through the buttons
    // state. No release follows, so the next call begins with a new press.
    QMouseEvent move(QEvent::MouseMove, to, source.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&source, &move);
  }

  std::vector<StartedDrag> drags;
  // What the recorded drop reports: a copy counts as dropped, `Qt::IgnoreAction` as cancelled.
  Qt::DropAction dropAction = Qt::CopyAction;
};

TEST_F(ShotPreviewViewTest, buttonsShareTheRowAndNameTheirKeys) {
  for (const bool annotates : {false, true}) {
    // Whether Annotate is offered is fixed when the model is made, so each pass needs a new model
    // before its view.
    model = makePreviewModel(annotates);
    model->show(firstPreviewShot, std::nullopt);
    auto view = makeView(testing::previewSamplePicture(640, 400), firstPreviewShot.fileURL);
    const std::vector<StyledButton*>& buttons = view->buttons();
    ASSERT_EQ(buttons.size(), annotates ? 4u : 3u);
    for (StyledButton* button : buttons) {
      // One pixel of slack, since the row's width may not divide evenly among three or four
      // buttons.
      EXPECT_NEAR(button->width(), buttons.front()->width(), 1);
      EXPECT_GE(button->width(), 52);
    }
    // Annotate takes the first place when present and moves Copy from index 0 to 1; Delete is last
    // either way.
    const std::size_t copy = annotates ? 1 : 0;
    EXPECT_EQ(buttons[copy]->toolTip(), shown(L10n::Capture::withKey(L10n::Capture::previewCopy(), "C")));
    EXPECT_EQ(buttons.back()->toolTip(), shown(L10n::Capture::withKey(L10n::Capture::previewDeleteHelp(), "D")));
    EXPECT_EQ(view->closeButton()->toolTip(),
              shown(L10n::Capture::withKey(L10n::Capture::previewClose(), L10n::Capture::escapeKey().resolved())));
    EXPECT_TRUE(testing::savePicture(*view, "capture-preview", annotates ? "preview-annotate" : "preview"));
    model->dismiss();
  }
}

TEST_F(ShotPreviewViewTest, buttonsActThroughTheModel) {
  model = makePreviewModel(true);
  model->show(firstPreviewShot, std::nullopt);
  auto view = makeView(std::nullopt, firstPreviewShot.fileURL);
  view->buttons()[1]->click();
  // Copying finishes through the executor, so it has to run before the result is read. The
  // annotate click below takes effect without that, and also ends the preview.
  main.runUntilIdle();
  EXPECT_EQ(files->copied(), std::vector<std::filesystem::path>{firstPreviewShot.fileURL});
  view->buttons()[0]->click();
  EXPECT_EQ(files->annotated(), std::vector<SavedShot>{firstPreviewShot});
  EXPECT_FALSE(model->shot().has_value());
}

TEST_F(ShotPreviewViewTest, theStatusLineShowsTheNoticeOrTheSize) {
  model->show(firstPreviewShot, std::nullopt);
  auto view = makeView(std::nullopt, std::nullopt);
  QLabel& status = *view->statusLine();
  EXPECT_EQ(status.text(), shown(L10n::Capture::previewSize(1440, 900)));
  EXPECT_EQ(status.palette().color(QPalette::WindowText), Palette::color(Palette::Token::textSecondary));
  EXPECT_TRUE(testing::savePicture(*view, "capture-preview", "preview-no-picture"));
  // The view is not rebuilt: the label fetched above must follow the model's new notice.
  model->show(firstPreviewShot, ShotPreviewNotice::copied());
  EXPECT_EQ(status.text(), shown(L10n::Capture::previewNotice(ShotPreviewNotice::copied())));
  EXPECT_EQ(status.palette().color(QPalette::WindowText), Palette::color(Palette::Token::textSecondary));
  const ShotPreviewNotice failed = ShotPreviewNotice::trashFailed(ShotTrashError::notPermitted());
  model->show(firstPreviewShot, failed);
  EXPECT_EQ(status.text(), shown(L10n::Capture::previewNotice(failed)));
  // Only the failure changes the colour; the copied notice kept the secondary one.
  EXPECT_EQ(status.palette().color(QPalette::WindowText), Palette::color(Palette::Token::error));
  EXPECT_EQ(view->dragSource(), nullptr) << "no drag file, no drag";
  view->adjustSize();
  EXPECT_TRUE(testing::savePicture(*view, "capture-preview", "preview-notice"));
}

TEST_F(ShotPreviewViewTest, draggingStartsAtThreePointsAndADropDismisses) {
  model->show(firstPreviewShot, std::nullopt);
  auto view = makeView(testing::previewSamplePicture(400, 100), firstPreviewShot.fileURL);
  // Just under the threshold. The next drag, of exactly 3, must start, so the limit itself counts.
  dragBy(*view, 2.9);
  EXPECT_TRUE(drags.empty());
  dragBy(*view, 3);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].files, std::vector<std::filesystem::path>{firstPreviewShot.fileURL});
  // The picture's aspect fitted into the area, centred.
  const QRectF area = QRectF(view->dragSource()->rect());
  EXPECT_DOUBLE_EQ(drags[0].frame.width(), area.width());
  // The picture is 400 × 100, four times as wide as high, so it fills the area's width and takes a
  // quarter of that as height: an area 200 wide gives a frame 50 high.
  EXPECT_DOUBLE_EQ(drags[0].frame.height(), area.width() / 4);
  EXPECT_DOUBLE_EQ(drags[0].frame.center().y(), area.center().y());
  EXPECT_FALSE(model->shot().has_value()) << "dropped: the preview goes";
  EXPECT_TRUE(trash->trashed().empty()) << "the file stays";
}

TEST_F(ShotPreviewViewTest, aCancelledDragLeavesThePreview) {
  dropAction = Qt::IgnoreAction;
  model->show(firstPreviewShot, std::nullopt);
  auto view = makeView(std::nullopt, firstPreviewShot.fileURL);
  dragBy(*view, 10);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].frame, QRectF(view->dragSource()->rect())) << "no picture: the whole area";
  EXPECT_TRUE(model->shot().has_value());
  // Neither a cancelled drag nor the missing release may leave the source stuck; a fresh press
  // starts a second drag.
  dragBy(*view, 10);
  EXPECT_EQ(drags.size(), 2u) << "each press drags again";
}

}  // namespace
}  // namespace quorvel
