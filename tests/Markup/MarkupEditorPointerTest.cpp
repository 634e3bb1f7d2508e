/*
 * Feeds press, drag and release events to the editor and checks which gesture they become:
 * drawing, moving, resizing, cropping or opening a text. The press looks at handles, annotations,
 * tool and click count, and a drawing starts only once the pointer has moved far enough. A
 * finished drag is one undo step however many events it had, and a cancelled one puts everything
 * back. Distances for grabbing and starting are in screen points, so they scale with the zoom,
 * while shapes and crops are in picture pixels.
 */
#include <gtest/gtest.h>

#include "MarkupEditorFixture.h"

namespace quorvel {
namespace {

class MarkupEditorPointerTest : public MarkupEditorFixture {
 protected:
  // Plays a whole gesture with a single drag event, straight to the end point. Tests that look at
  // the state in between send the events one by one.
  static void drag(MarkupEditorModel& editor, MarkupPoint from, MarkupPoint to, int clickCount = 1) {
    editor.pointerDown(from, clickCount);
    editor.pointerDragged(to);
    editor.pointerUp(to);
  }
};

TEST_F(MarkupEditorPointerTest, AClickWithADrawingToolSelectsWhatIsUnderIt) {
  const MarkupAnnotation box = markupBox({100, 100, 50, 50});
  const auto editor = makeEditor({1000, 800}, 1, documentWith({box}));
  // The arrow tool is active, but a press and release on the same spot draws nothing: it selects
  // what lies there, or clears the selection on empty ground.
  editor->pointerDown({125, 125}, 1);
  editor->pointerUp({125, 125});
  EXPECT_EQ(editor->selection(), box.id);
  editor->pointerDown({600, 600}, 1);
  editor->pointerUp({600, 600});
  EXPECT_EQ(editor->selection(), std::nullopt);
  EXPECT_EQ(editor->document().annotations.size(), 1u);
  EXPECT_FALSE(editor->canUndo());
}

TEST_F(MarkupEditorPointerTest, DrawingEngagesAtThreePoints) {
  const auto editor = makeEditor();
  editor->choose(MarkupTool::box);
  editor->pointerDown({100, 100}, 1);
  editor->pointerDragged({102, 100});
  EXPECT_EQ(editor->draft(), std::nullopt);
  // At zoom 1 a pixel is one screen point, so this is the first event to reach three. The box is
  // still measured from the press at (100, 100), not from here.
  editor->pointerDragged({103, 100});
  ASSERT_TRUE(editor->draft());
  editor->pointerDragged({150, 140});
  EXPECT_EQ(std::get<MarkupBox>(editor->draft()->shape.value).rect, (MarkupRect{100, 100, 50, 40}));
  editor->pointerUp({150, 140});
  EXPECT_EQ(editor->draft(), std::nullopt);
  ASSERT_EQ(editor->document().annotations.size(), 1u);
  EXPECT_EQ(editor->selection(), editor->document().annotations[0].id);
  EXPECT_EQ(editor->undoStack().size(), 1u);
}

TEST_F(MarkupEditorPointerTest, ADraftTooSmallToKeepIsDiscarded) {
  const auto editor = makeEditor();
  // At a quarter pixel per point one pixel of movement is enough to start a drawing, but the arrow
  // is then just one pixel long and is dropped on release without an undo step.
  editor->setPixelsPerPoint(0.25);
  editor->pointerDown({100, 100}, 1);
  editor->pointerDragged({101, 100});  // 4 screen points
  ASSERT_TRUE(editor->draft());
  editor->pointerUp({101, 100});
  EXPECT_TRUE(editor->document().annotations.empty());
  EXPECT_EQ(editor->draft(), std::nullopt);
  EXPECT_FALSE(editor->canUndo());
}

TEST_F(MarkupEditorPointerTest, HighlighterStrokesGainAPointPerScreenPoint) {
  const auto editor = makeEditor();
  editor->choose(MarkupTool::highlighter);
  editor->pointerDown({10, 10}, 1);
  editor->pointerDragged({14, 10});
  // This point is half a screen point from the last one kept, so it is skipped. The next is 6 away
  // and is added, and the release at the same place adds no second copy.
  editor->pointerDragged({14.5, 10});
  editor->pointerDragged({20, 10});
  editor->pointerUp({20, 10});
  ASSERT_EQ(editor->document().annotations.size(), 1u);
  EXPECT_EQ(std::get<MarkupHighlight>(editor->document().annotations[0].shape.value).points,
            (std::vector<MarkupPoint>{{10, 10}, {14, 10}, {20, 10}}));
}

TEST_F(MarkupEditorPointerTest, HandlesWinOverTheTopmostAnnotation) {
  const MarkupAnnotation box = markupBox({100, 100, 100, 100});
  const MarkupAnnotation cover = markupBox({90, 90, 30, 30});
  const auto editor = makeEditor({1000, 800}, 1, documentWith({box, cover}));
  editor->select(box.id);
  // The press is about 6 pixels from the selected box's top left corner and also inside the cover
  // above it, and the handle wins. The corner moves by the drag of (-50, -60) to (50, 40) and does
  // not jump to the pointer, while the corner at (200, 200) stays put.
  drag(*editor, {105, 103}, {55, 43});
  EXPECT_EQ(std::get<MarkupBox>(editor->document().annotations[0].shape.value).rect, (MarkupRect{50, 40, 150, 160}));
  EXPECT_EQ(editor->document().annotations[1], cover);
  EXPECT_EQ(editor->undoStack().size(), 1u);

  // With the arrow tool, a press near the selected box's stroke moves it instead of drawing.
  drag(*editor, {90, 43}, {100, 53});
  // The press was 3 pixels from the top edge and over 30 from the nearest handle, so the box moved
  // by (10, 10) and no arrow was drawn.
  EXPECT_EQ(std::get<MarkupBox>(editor->document().annotations[0].shape.value).rect, (MarkupRect{60, 50, 150, 160}));
  EXPECT_EQ(editor->document().annotations.size(), 2u);
}

TEST_F(MarkupEditorPointerTest, HandleReachFollowsTheZoomAndTheNearerHandleWins) {
  const MarkupAnnotation box = markupBox({100, 100, 100, 100});
  // The reach is 8 screen points, with the limit included: 16 pixels at zoom 2. A zoom of 0 counts
  // as 1, which gives 8 pixels.
  for (const auto& [pixelsPerPoint, distance, grabs] :
       {std::tuple{2.0, 16.0, true}, {2.0, 16.5, false}, {0.0, 8.0, true}, {0.0, 8.5, false}}) {
    const auto editor = makeEditor({1000, 800}, 1, documentWith({box}));
    editor->choose(MarkupTool::select);
    editor->select(box.id);
    editor->setPixelsPerPoint(pixelsPerPoint);
    editor->pointerDown({200 + distance, 150}, 1);
    EXPECT_EQ(std::holds_alternative<MarkupEditorGesture::Resizing>(editor->gesture()), grabs) << distance;
  }
  const MarkupAnnotation tiny = markupBox({100, 100, 4, 4});
  const auto editor = makeEditor({1000, 800}, 1, documentWith({tiny}));
  editor->select(tiny.id);
  editor->pointerDown({101, 101}, 1);
  // This points into the editor's own gesture, so read it before sending another event.
  const auto* resizing = std::get_if<MarkupEditorGesture::Resizing>(&editor->gesture());
  ASSERT_NE(resizing, nullptr);
  // From (101, 101) the corner at (100, 100) is as near as the middles of the top and left edges,
  // so this also fixes that the corner wins a tie.
  EXPECT_EQ(resizing->handle, MarkupHandle::topLeft);
}

TEST_F(MarkupEditorPointerTest, TheSelectToolPicksTheTopmostAndABoxByItsInside) {
  const MarkupAnnotation lower = markupArrow({0, 50}, {200, 50});
  const MarkupAnnotation upper = markupArrow({100, 0}, {100, 200});
  const MarkupAnnotation box = markupBox({300, 300, 100, 100});
  const auto editor = makeEditor({1000, 800}, 1, documentWith({lower, upper, box}));
  editor->choose(MarkupTool::select);
  // The arrows cross here, and the later one in the list lies on top, so it is picked and moved by
  // 10.
  drag(*editor, {100, 50}, {110, 50});
  EXPECT_EQ(editor->selection(), upper.id);
  EXPECT_EQ(std::get<MarkupArrow>(editor->document().annotations[1].shape.value).from, (MarkupPoint{110, 0}));
  // This point is 50 pixels from every edge of the box: with the select tool the inside counts
  // too. A plain click adds no undo step, so the count below is still 1.
  editor->pointerDown({350, 350}, 1);
  editor->pointerUp({350, 350});
  EXPECT_EQ(editor->selection(), box.id);
  EXPECT_EQ(editor->undoStack().size(), 1u);
  editor->pointerDown({700, 700}, 1);
  editor->pointerUp({700, 700});
  EXPECT_EQ(editor->selection(), std::nullopt);
}

TEST_F(MarkupEditorPointerTest, TextsAreEditedByDoubleClickOrByAClickWithTheTextTool) {
  const MarkupAnnotation text = markupText({100, 100}, "hello");
  const auto editor = makeEditor({1000, 800}, 1, documentWith({text}));
  editor->choose(MarkupTool::select);
  editor->pointerDown({110, 110}, 2);
  ASSERT_TRUE(editor->textEdit());
  editor->pointerUp({110, 110});
  editor->pointerDown({600, 600}, 1);  // commits the text and does nothing else
  EXPECT_EQ(editor->textEdit(), std::nullopt);
  EXPECT_EQ(editor->selection(), text.id);

  editor->choose(MarkupTool::text);
  editor->pointerDown({110, 110}, 1);
  // The text tool waits for the release before opening an existing text, because the press could
  // still turn into a drag that moves it, as it does below.
  EXPECT_EQ(editor->textEdit(), std::nullopt);
  editor->pointerUp({110, 110});
  ASSERT_TRUE(editor->textEdit());
  editor->cancelText();

  drag(*editor, {110, 110}, {130, 110});
  EXPECT_EQ(editor->textEdit(), std::nullopt);
  EXPECT_EQ(std::get<MarkupText>(editor->document().annotations[0].shape.value).origin, (MarkupPoint{120, 100}));
  // The move is the single step: committing an unchanged text and cancelling an edit recorded
  // nothing.
  EXPECT_EQ(editor->undoStack().size(), 1u);

  // On empty ground a new text opens at the press already, and the release must not close it.
  editor->pointerDown({700, 700}, 1);
  ASSERT_TRUE(editor->textEdit());
  EXPECT_TRUE(editor->textEdit()->isNew);
  editor->pointerUp({700, 700});
  EXPECT_TRUE(editor->textEdit());
}

TEST_F(MarkupEditorPointerTest, MovesStayInsideTheCropAndACancelledMoveRestoresExactly) {
  const MarkupAnnotation box = markupBox({150, 150, 40, 40});
  MarkupDocument cropped = documentWith({box, markupArrow({1, 1}, {2, 2})});
  cropped.crop = MarkupPixelRect{100, 100, 200, 200};
  const auto editor = makeEditor({1000, 800}, 1, cropped);
  editor->choose(MarkupTool::select);
  // This is exactly where the box's left handle would be, but nothing is selected, so there are no
  // handles and the press starts a move.
  editor->pointerDown({150, 170}, 1);
  editor->pointerDragged({900.123, 170});
  // The crop ends at 300 and the box is 40 wide, so x stops at 260 however far the pointer goes.
  EXPECT_EQ(std::get<MarkupBox>(editor->document().annotations[0].shape.value).rect, (MarkupRect{260, 150, 40, 40}));
  editor->pointerCancelled();
  // The whole document is compared, so the cancelled move must restore the earlier coordinates
  // exactly, with no rounding left over from the fractional drag.
  EXPECT_EQ(editor->document(), cropped);
  EXPECT_FALSE(editor->canUndo());
  EXPECT_FALSE(editor->cancelGesture());
}

TEST_F(MarkupEditorPointerTest, CropGestures) {
  const auto editor = makeEditor({200, 100});
  editor->choose(MarkupTool::crop);
  // The edit starts as the whole picture, so its right handle is at (200, 50), and dragging it to
  // 50 leaves that width.
  drag(*editor, {200, 50}, {50, 50});
  EXPECT_EQ(editor->cropEdit(), (MarkupRect{0, 0, 50, 100}));
  drag(*editor, {50, 50}, {5, 50});  // 5 pixels wide: the last valid width stays
  EXPECT_EQ(editor->cropEdit(), (MarkupRect{0, 0, 50, 100}));

  drag(*editor, {100, 10}, {105, 15});  // a new rectangle of 5 x 5 is no crop
  EXPECT_EQ(editor->cropEdit(), (MarkupRect{0, 0, 50, 100}));
  editor->pointerDown({100, 10}, 1);
  // A press outside the current rectangle starts a new one. Cancelling brings back the rectangle
  // from before the press, not the whole picture.
  editor->pointerDragged({160, 70});
  EXPECT_EQ(editor->cropEdit(), (MarkupRect{100, 10, 60, 60}));
  EXPECT_TRUE(editor->cancelGesture());
  EXPECT_EQ(editor->cropEdit(), (MarkupRect{0, 0, 50, 100}));

  drag(*editor, {100, 10}, {160, 70});
  // The left edge at 100 stays fixed and the dragged edge ends at 40, so the rectangle now runs
  // from 40 to 100.
  drag(*editor, {160, 40}, {40, 40});  // the right handle past the left edge flips the rectangle
  EXPECT_EQ(editor->cropEdit(), (MarkupRect{40, 10, 60, 60}));
  drag(*editor, {70, 40}, {500, 40});  // moving stops at the picture's edge
  // The rectangle is 60 wide in a picture of 200, so x stops at 140 and the size is kept.
  EXPECT_EQ(editor->cropEdit(), (MarkupRect{140, 10, 60, 60}));
  // All of this changed just the crop edit. Nothing was applied to the document, so there is
  // nothing to undo.
  EXPECT_FALSE(editor->canUndo());
}

}  // namespace
}  // namespace quorvel
