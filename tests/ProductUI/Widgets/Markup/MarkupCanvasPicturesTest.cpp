// Draws the markup canvas pane in its phases, with every kind of annotation and overlay, the whole
// editor window in its states, and the markup button looks in every state, light and dark, as PNG
// files under the build tree
// (markup/<appearance>/<picture>.png) for a person to look at.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>

#include "MarkupCanvasFixture.h"
#include "ProductUI/Widgets/Look/MarkupButtonStyles.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Markup/MarkupEditorView.h"
#include "ProductUI/Widgets/Markup/MarkupTextEditView.h"
#include "Support/AppearancePictures.h"

namespace quorvel {
namespace {

class MarkupCanvasPicturesTest : public testing::MarkupCanvasFixture {
 protected:
  MarkupCanvasPicturesTest() : MarkupCanvasFixture({1440, 900}, 2) {}

  // Works on the fixture's appearance source, which as a member of the base class is built earlier
  // and destroyed later than this.
  testing::AppearancePictures pictures{appearance, "markup"};
};

// One pane serves all the pictures, so each step shows a document anew to clear the tool,
// selection and text left by the step before.
TEST_F(MarkupCanvasPicturesTest, CanvasPicturesAreWritten) {
  const MarkupDocument everyKind = MarkupEditorSample::everyKind({1440, 900});
  showPane({900, 620});
  pictures.forEach([&] {
    // A later pass starts from the failure page that ended the one before, and this brings the
    // editor back.
    sample.show(everyKind);
    editor().choose(MarkupTool::select);
    // Picked by position: the pictures' names rely on the sample keeping its box at index 2 and
    // its arrow at index 3.
    editor().select(everyKind.annotations[2].id);
    pictures.save(pane, "kinds-selected-box");
    editor().select(everyKind.annotations[3].id);
    pictures.save(pane, "selected-arrow");

    sample.show(everyKind);
    sample.model->zoomToActualSize();
    sample.model->zoomIn();
    sample.model->zoomIn();
    editor().choose(MarkupTool::text);
    const QScrollArea& area = *pane.scrollArea();
    // A point left of the middle of what is visible, relative to the canvas. The scroll values
    // give the visible part's corner, half the viewport leads to its middle, 150 less leaves room
    // for the text to run right, and the canvas's offset is taken away. Scrolled to (400, 200) in
    // a viewport of 900 by 620, that is (400 + 450 - 150, 200 + 310) = (700, 510) before the
    // offset.
    const QPointF middle = QPointF(area.horizontalScrollBar()->value(), area.verticalScrollBar()->value()) +
                           QPointF(area.viewport()->width() / 2.0 - 150, area.viewport()->height() / 2.0) -
                           canvas().offset();
    sample.model->pointerDown({middle.x(), middle.y()}, 1);
    // Without a text view there is nothing to type into, and the picture is still saved for a
    // person to judge.
    if (MarkupTextEditView* field = canvas().textView()) QTest::keyClicks(field, "Typed at 200 %");
    pictures.save(pane, "text-typed-200");

    sample.show(MarkupDocument({1440, 900}, MarkupPixelRect{200, 120, 900, 560}, everyKind.annotations));
    editor().choose(MarkupTool::crop);
    pictures.save(pane, "crop");

    sample.show(std::nullopt);
    sample.model->magnify(100);
    pictures.save(pane, "checkerboard-800");

    sample.model->showOpening("/sample/next.png");
    pictures.save(pane, "opening");
    sample.model->show(MarkupPictureError::unreadable, "/sample/broken.png");
    pictures.save(pane, "failure");
  });
}

TEST_F(MarkupCanvasPicturesTest, EditorWindowPicturesAreWritten) {
  const MarkupDocument everyKind = MarkupEditorSample::everyKind({1440, 900});
  // Shares the sample's model with the fixture's pane, so sample and editor() steer this window
  // too, but has anchors of its own, leaving the pane's untouched.
  MarkupEditorView view(testing::markupMainExecutor(), sample.model, std::make_shared<MarkupEditorAnchors>());
  view.resize(1040, 720);
  view.show();
  pictures.forEach([&] {
    sample.show(std::nullopt);
    pictures.save(view, "editor-empty");

    sample.show(everyKind);
    editor().choose(MarkupTool::select);
    editor().select(everyKind.annotations[2].id);
    pictures.save(view, "editor-selection");

    sample.show(MarkupDocument({1440, 900}, MarkupPixelRect{200, 120, 900, 560}, everyKind.annotations));
    editor().choose(MarkupTool::crop);
    pictures.save(view, "editor-crop");

    sample.show(everyKind);
    sample.model->show(MarkupWindowNotice::copied(), false);
    pictures.save(view, "editor-notice");
    sample.model->show(MarkupWindowNotice::copied(), true);
    pictures.save(view, "editor-busy");

    sample.show(everyKind);
    // The order counts: the store must already fail when done() is called, and the deletion gives
    // the document a change to save. Only then does the save problem appear.
    sample.store->setFailure(MarkupStoreError::diskFull());
    editor().select(everyKind.annotations[2].id);
    ASSERT_TRUE(editor().deleteSelection());
    sample.model->done();
    pictures.save(view, "editor-save-problem");
    // The sample is shared by all passes, so the failure is lifted before the next appearance
    // begins.
    sample.store->setFailure(std::nullopt);
  });
}

TEST_F(MarkupCanvasPicturesTest, ButtonStylePicturesAreWritten) {
  pictures.forEach([&] {
    // Built anew for each appearance and destroyed at the end of the pass, together with the
    // layouts and buttons it owns.
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    auto* rows = new QVBoxLayout(&sheet);
    rows->setContentsMargins(20, 20, 20, 20);
    rows->setSpacing(12);
    const auto row = [&] {
      auto* line = new QHBoxLayout();
      line->setSpacing(8);
      rows->addLayout(line);
      return line;
    };
    // The line already belongs to the sheet's layout, so adding a button makes the sheet its
    // parent, which later deletes it.
    const auto add = [](QHBoxLayout* line, ButtonLabel label, std::unique_ptr<CaptureButtonStyle> style,
                        bool enabled, bool pressed) {
      auto* button = new StyledButton(std::move(label), std::move(style));
      button->setEnabled(enabled);
      // Sets the pressed look directly, without a mouse press that would have to be held while the
      // picture is taken.
      button->setDown(pressed);
      line->addWidget(button);
    };
    QHBoxLayout* icons = row();
    // Off, then on, each as enabled, disabled and pressed: six icon buttons in the row.
    for (const bool isOn : {false, true}) {
      add(icons, {{}, "trash"}, std::make_unique<MarkupIconButtonStyle>(isOn), true, false);
      add(icons, {{}, "trash"}, std::make_unique<MarkupIconButtonStyle>(isOn), false, false);
      add(icons, {{}, "trash"}, std::make_unique<MarkupIconButtonStyle>(isOn), true, true);
    }
    // Takes up the spare width, so that the buttons stay together at the left.
    icons->addStretch();
    QHBoxLayout* bars = row();
    add(bars, {"Fit", {}}, std::make_unique<MarkupBarButtonStyle>(), true, false);
    add(bars, {"Fit", {}}, std::make_unique<MarkupBarButtonStyle>(), false, false);
    add(bars, {"Fit", {}}, std::make_unique<MarkupBarButtonStyle>(), true, true);
    add(bars, {"A much longer bar button text", {}}, std::make_unique<MarkupBarButtonStyle>(), true, false);
    bars->addStretch();
    QHBoxLayout* swatches = row();
    for (const MarkupColor color : allMarkupColors) {
      // One row shows three looks: green is chosen, blue is pressed and the others are plain.
      add(swatches, {}, std::make_unique<MarkupSwatchButtonStyle>(color == MarkupColor::green,
                                                                  testing::markupInkToken(color)),
          true, color == MarkupColor::blue);
    }
    swatches->addStretch();
    sheet.resize(480, 150);
    pictures.save(sheet, "button-styles");
  });
}

}  // namespace
}  // namespace quorvel
