/*
 * Checks that the editor view stacks toolbar, canvas pane and status bar without gaps, and passes
 * the canvas size on to the model.
 */
#include "ProductUI/Widgets/Markup/MarkupEditorView.h"

#include <gtest/gtest.h>

#include "MarkupCanvasFixture.h"
#include "ProductUI/Widgets/Markup/MarkupStatusBar.h"
#include "ProductUI/Widgets/Markup/MarkupToolbar.h"

namespace quorvel {
namespace {

using testing::markupMainExecutor;

TEST(MarkupEditorViewTest, TheCanvasTakesTheRoomBetweenTheBars) {
  MarkupEditorSample sample(markupMainExecutor(), testing::markupLightInks(), {1000, 800}, 1);
  const auto anchors = std::make_shared<MarkupEditorAnchors>();
  MarkupEditorView view(markupMainExecutor(), sample.model, anchors);
  view.resize(400, 300);
  view.show();
  // 400 by 300 is under the minimum, so the view takes the minimum instead.
  EXPECT_EQ(view.size(), MarkupEditorView::minimumContentSize);
  view.resize(1040, 720);
  QCoreApplication::processEvents();
  EXPECT_EQ(view.toolbar()->geometry().top(), 0);
  // QRect's bottom is top plus height minus 1, hence the added 1 here and 719 for a height of 720.
  EXPECT_EQ(view.canvasPane()->geometry().top(), view.toolbar()->geometry().bottom() + 1);
  EXPECT_EQ(view.statusBar()->geometry().top(), view.canvasPane()->geometry().bottom() + 1);
  EXPECT_EQ(view.statusBar()->geometry().bottom(), 719);
  EXPECT_EQ(sample.model->viewport(), (MarkupSize{1040, double(view.canvasPane()->height())}));
  EXPECT_EQ(anchors->canvas, view.canvasPane()->canvas());
  EXPECT_EQ(anchors->share->parentWidget(), view.statusBar()->shareButton());
}

}  // namespace
}  // namespace quorvel
