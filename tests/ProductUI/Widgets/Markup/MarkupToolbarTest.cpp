/*
 * Drives the markup toolbar's buttons over a real editor model and checks that the two stay in
 * step. Clicks on the toolbar must change the editor, and changes made straight on the model must
 * come back as enabled states, the marked tool, the hint and the zoom text. Each test gets a new
 * sample and toolbar, so no selection or undo history carries over.
 */
#include "ProductUI/Widgets/Markup/MarkupToolbar.h"

#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>

#include "MarkupCanvasFixture.h"
#include "ProductUI/Models/Markup/MarkupTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

using testing::markupMainExecutor;

class MarkupToolbarTest : public ::testing::Test {
 protected:
  // The sample measures 1000 by 800 and the viewport 500 by 400, so the fitted zoom lies below 100
  // percent, which the zoom test relies on.
  MarkupToolbarTest() : sample(markupMainExecutor(), testing::markupLightInks(), {1000, 800}, 1) {
    sample.model->setViewport({500, 400});
  }

  MarkupEditorModel& editor() { return *sample.model->editor(); }
  // Looks the button up by the enum's numeric value, so the toolbar must list its buttons in the
  // order of MarkupTool.
  StyledButton* toolButton(MarkupTool tool) const { return toolbar.toolButtons()[static_cast<std::size_t>(tool)]; }
  // The cast is unchecked: pass only buttons whose style is a CaptureEntryButtonStyle.
  static bool isSelected(const StyledButton* button) {
    return static_cast<const CaptureEntryButtonStyle&>(button->buttonStyle()).isSelected();
  }

  MarkupEditorSample sample;
  // Declared after the sample because its initializer reads sample.model; it is also destroyed
  // first.
  MarkupToolbar toolbar{sample.model};
};

TEST_F(MarkupToolbarTest, WithNothingOpenEveryControlRestsDisabled) {
  // From here the model has no editor, so this test must not call editor(), which dereferences it.
  sample.model->done();
  ASSERT_FALSE(sample.model->editor());
  for (const StyledButton* tool : toolbar.toolButtons()) {
    EXPECT_FALSE(tool->isEnabled());
    EXPECT_FALSE(isSelected(tool));
    EXPECT_DOUBLE_EQ(static_cast<QGraphicsOpacityEffect*>(tool->graphicsEffect())->opacity(),
                     MarkupToolbar::disabledToolOpacity);
  }
  for (const StyledButton* control : {toolbar.undoButton(), toolbar.redoButton(), toolbar.deleteButton(),
                                      toolbar.zoomOutButton(), toolbar.percentButton(), toolbar.zoomInButton(),
                                      toolbar.fitButton()}) {
    EXPECT_FALSE(control->isEnabled());
  }
  EXPECT_EQ(toolbar.percentButton()->label().title, shown(L10n::Markup::zoomPercent(100)));
  EXPECT_EQ(toolbar.hint()->text(), " ");
}

TEST_F(MarkupToolbarTest, MarksTheChosenToolAndHintsAtIt) {
  toolButton(MarkupTool::crop)->click();
  EXPECT_EQ(editor().tool(), MarkupTool::crop);
  for (const MarkupTool tool : allMarkupTools) EXPECT_EQ(isSelected(toolButton(tool)), tool == MarkupTool::crop);
  EXPECT_EQ(toolbar.hint()->text(), shown(L10n::Markup::hint(MarkupTool::crop)));
  sample.show(MarkupEditorSample::everyKind(sample.pixelSize));
  for (const MarkupAnnotation& annotation : editor().document().annotations) {
    if (annotation.shape.kind() == MarkupShapeKind::text) editor().beginTextEdit(annotation.id);
  }
  // Without a text annotation in the sample no edit would have begun, and the hint check below
  // would say nothing about typing.
  ASSERT_TRUE(editor().textEdit());
  EXPECT_EQ(toolbar.hint()->text(), shown(L10n::Markup::hintTyping()));
}

TEST_F(MarkupToolbarTest, UndoRedoAndDeleteFollowTheEditor) {
  sample.show(MarkupEditorSample::everyKind(sample.pixelSize));
  // Showing a document is not itself an undoable step, and it leaves nothing selected.
  EXPECT_FALSE(toolbar.undoButton()->isEnabled());
  EXPECT_FALSE(toolbar.deleteButton()->isEnabled());
  editor().select(editor().document().annotations.front().id);
  ASSERT_TRUE(toolbar.deleteButton()->isEnabled());
  toolbar.deleteButton()->click();
  EXPECT_TRUE(toolbar.undoButton()->isEnabled());
  EXPECT_FALSE(toolbar.redoButton()->isEnabled());
  // The deletion is the single step in the history: undoing it empties undo and fills redo.
  toolbar.undoButton()->click();
  EXPECT_FALSE(toolbar.undoButton()->isEnabled());
  EXPECT_TRUE(toolbar.redoButton()->isEnabled());
}

TEST_F(MarkupToolbarTest, ZoomControlsFollowTheZoom) {
  ASSERT_TRUE(sample.model->isFitted());
  EXPECT_FALSE(toolbar.fitButton()->isEnabled());
  EXPECT_FALSE(toolbar.zoomOutButton()->isEnabled());
  ASSERT_LT(sample.model->percent(), 100);
  EXPECT_EQ(toolbar.percentButton()->label().title, shown(L10n::Markup::zoomPercent(*sample.model->percent())));
  toolbar.percentButton()->click();
  EXPECT_EQ(toolbar.percentButton()->label().title, shown(L10n::Markup::zoomPercent(100)));
  EXPECT_TRUE(toolbar.fitButton()->isEnabled());
  EXPECT_TRUE(toolbar.zoomOutButton()->isEnabled());
  // Ten steps from 100 percent are enough to reach the largest zoom, where the button turns itself
  // off.
  for (int step = 0; step < 10; ++step) toolbar.zoomInButton()->click();
  EXPECT_FALSE(toolbar.zoomInButton()->isEnabled());
  toolbar.fitButton()->click();
  EXPECT_TRUE(sample.model->isFitted());
}

TEST_F(MarkupToolbarTest, HelpNamesTheKeys) {
  EXPECT_EQ(toolButton(MarkupTool::box)->toolTip(),
            shown(L10n::Capture::withKey(L10n::Markup::tool(MarkupTool::box), "B")));
  EXPECT_EQ(toolbar.undoButton()->toolTip(), shown(L10n::Capture::withKey(L10n::Markup::undo(), "Ctrl+Z")));
  EXPECT_EQ(toolbar.redoButton()->toolTip(), shown(L10n::Capture::withKey(L10n::Markup::redo(), "Ctrl+Shift+Z")));
}

}  // namespace
}  // namespace quorvel
