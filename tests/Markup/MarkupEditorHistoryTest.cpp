/*
 * Covers the editor's undo and redo stacks together with what hangs on them: selection, handles,
 * the displayed document and observers. A change puts the earlier document on the undo stack and
 * drops the redo stack, while undo and redo move entries between the two. Moves of one annotation
 * by keyboard merge into a single entry until another kind of change or another selection comes
 * between them. Typing and dragging live beside the document until they are finished, which is why
 * undo waits for them.
 */
#include <gtest/gtest.h>

#include "MarkupEditorFixture.h"

namespace quorvel {
namespace {

class MarkupEditorHistoryTest : public MarkupEditorFixture {};

TEST_F(MarkupEditorHistoryTest, StartsFromTheStoredDocumentOnlyWhenItFitsThePicture) {
  const MarkupDocument stored = documentWith({markupBox({1, 1, 10, 10})});
  EXPECT_EQ(makeEditor({1000, 800}, 1, stored)->document(), stored);
  // The stored document is for a picture 1000 wide and this one is 500 wide, so the editor starts
  // empty instead of placing marks by the wrong coordinates.
  const auto other = makeEditor({500, 800}, 1, stored);
  EXPECT_EQ(other->document(), MarkupDocument(MarkupPixelSize{500, 800}));
  EXPECT_EQ(other->tool(), MarkupTool::arrow);
  EXPECT_EQ(other->style(),
            (MarkupStyle{MarkupColor::red, MarkupColor::yellow, MarkupWeight::regular, MarkupTextSize::medium}));
  EXPECT_FALSE(other->unsaved());
  // Saves would run on this executor, so it is drained before checking that merely opening a
  // picture wrote nothing.
  main.runUntilIdle();
  EXPECT_TRUE(store->history().empty());
}

TEST_F(MarkupEditorHistoryTest, KeepsTheNewest200Entries) {
  const auto editor = makeEditor();
  const MarkupDocument first = editor->document();
  // The entries are the documents before each change, holding 0, 1, 2 and so on up to 200
  // annotations. That is one too many, so the empty document at the front is dropped.
  for (int change = 0; change < 201; ++change) ASSERT_TRUE(editor->placeInMiddle());
  EXPECT_EQ(editor->undoStack().size(), MarkupEditorModel::undoLimit);
  EXPECT_EQ(editor->undoStack().front().annotations.size(), 1u);
  while (editor->canUndo()) editor->undo();
  // Undoing everything stops at the oldest kept entry, with one annotation, and no longer reaches
  // the empty start.
  EXPECT_EQ(editor->document().annotations.size(), 1u);
  EXPECT_NE(editor->document(), first);
  // Each undo trades one undo entry for one redo entry, so the sum stays at the limit.
  EXPECT_EQ(editor->undoStack().size() + editor->redoStack().size(), MarkupEditorModel::undoLimit);
}

TEST_F(MarkupEditorHistoryTest, KeyboardMovesOfOneAnnotationMergeIntoOneStep) {
  const MarkupAnnotation box = markupBox({100, 100, 50, 50});
  const MarkupAnnotation other = markupBox({300, 300, 50, 50});
  const auto editor = makeEditor({1000, 800}, 1, documentWith({box, other}));
  const MarkupDocument start = editor->document();

  editor->select(box.id);
  // Ten small steps take x from 100 to 110 but leave one entry, so a single undo brings back the
  // start.
  for (int press = 0; press < 10; ++press) ASSERT_TRUE(editor->nudge(MarkupDirection::right, false));
  EXPECT_EQ(std::get<MarkupBox>(editor->selectedAnnotation()->shape.value).rect.x, 110);
  EXPECT_EQ(editor->undoStack().size(), 1u);
  editor->undo();
  EXPECT_EQ(editor->document(), start);

  editor->select(box.id);
  editor->nudge(MarkupDirection::down, false);
  // A resize does not merge with the move before it, even on the same annotation.
  editor->resize(MarkupDirection::right, false);
  EXPECT_EQ(editor->undoStack().size(), 2u);

  // Selecting something else and coming back ends the run, so the next move is a third entry
  // rather than part of an earlier one.
  editor->select(other.id);
  editor->select(box.id);
  editor->nudge(MarkupDirection::down, false);
  EXPECT_EQ(editor->undoStack().size(), 3u);
  editor->undo();
  editor->undo();
  editor->undo();
  EXPECT_EQ(editor->document(), start);
}

TEST_F(MarkupEditorHistoryTest, ANudgeBlockedByTheEdgeAnswersTrueAndRecordsNothing) {
  const MarkupAnnotation box = markupBox({0, 0, 50, 50});
  const auto editor = makeEditor({1000, 800}, 1, documentWith({box}));
  editor->select(box.id);
  editor->nudge(MarkupDirection::right, true);
  editor->undo();
  ASSERT_TRUE(editor->canRedo());
  editor->select(box.id);
  // The box is already at the left edge. The answer is still true, so the key counts as used, but
  // an unchanged document must not cost the user the redo entry.
  EXPECT_TRUE(editor->nudge(MarkupDirection::left, false));
  EXPECT_TRUE(editor->canRedo());
  EXPECT_FALSE(editor->canUndo());
  editor->nudge(MarkupDirection::down, false);
  EXPECT_FALSE(editor->canRedo());
}

TEST_F(MarkupEditorHistoryTest, NudgesKeepTheAnnotationInsideTheVisibleRect) {
  const MarkupAnnotation box = markupBox({95, 30, 20, 20});
  MarkupDocument cropped = documentWith({box});
  cropped.crop = MarkupPixelRect{0, 0, 120, 100};
  const auto editor = makeEditor({1000, 800}, 1, cropped);
  editor->setPixelsPerPoint(2.4);
  // The first number is the move step in pixels: 2.4 is rounded to 2, and the large step is ten
  // times that.
  EXPECT_EQ(editor->step(false), (std::pair{2.0, 1.0}));
  EXPECT_EQ(editor->step(true), (std::pair{20.0, 10.0}));
  editor->select(box.id);
  editor->nudge(MarkupDirection::right, true);
  // A full step of 20 would put x at 115, but the crop ends at 120 and the box is 20 wide, so it
  // stops at 100.
  EXPECT_EQ(std::get<MarkupBox>(editor->selectedAnnotation()->shape.value).rect, (MarkupRect{100, 30, 20, 20}));
  // Without a usable zoom the step falls back to one pixel, so arrow keys still move things.
  editor->setPixelsPerPoint(0);
  EXPECT_EQ(editor->step(false).first, 1.0);
}

TEST_F(MarkupEditorHistoryTest, UndoAndRedoRefuseWhileTypingOrDragging) {
  const auto editor = makeEditor();
  editor->placeInMiddle();
  const MarkupDocument placed = editor->document();
  editor->choose(MarkupTool::text);
  editor->placeInMiddle();
  ASSERT_TRUE(editor->textEdit());
  // An undo that went through would take away the arrow placed first, so an unchanged document
  // shows that it was refused.
  editor->undo();
  EXPECT_EQ(editor->document(), placed);
  editor->cancelText();

  editor->choose(MarkupTool::box);
  editor->pointerDown({10, 10}, 1);
  editor->pointerDragged({60, 60});
  editor->undo();
  EXPECT_EQ(editor->document(), placed);
  // The refused undo did not end the drag either: the release still adds the box, and from then on
  // undo works again.
  editor->pointerUp({60, 60});
  EXPECT_EQ(editor->document().annotations.size(), 2u);
  editor->undo();
  EXPECT_EQ(editor->document(), placed);
  editor->redo();
  EXPECT_EQ(editor->document().annotations.size(), 2u);
}

TEST_F(MarkupEditorHistoryTest, UndoDropsASelectionTheRestoredDocumentLacks) {
  const auto editor = makeEditor();
  editor->choose(MarkupTool::box);
  editor->placeInMiddle();
  ASSERT_TRUE(editor->selection());
  // The selection is held by id, and the restored document has no annotation with that id, so it
  // must be cleared.
  editor->undo();
  EXPECT_EQ(editor->selection(), std::nullopt);
}

TEST_F(MarkupEditorHistoryTest, SelectNextWalksTheVisibleAnnotationsAndWraps) {
  const MarkupAnnotation first = markupBox({10, 10, 20, 20});
  const MarkupAnnotation outside = markupBox({500, 500, 20, 20});
  const MarkupAnnotation last = markupArrow({30, 30}, {60, 60});
  MarkupDocument cropped = documentWith({first, outside, last});
  cropped.crop = MarkupPixelRect{0, 0, 100, 100};
  const auto editor = makeEditor({1000, 800}, 1, cropped);
  editor->choose(MarkupTool::select);
  // True walks backwards: with nothing selected it starts at the last annotation, and from the
  // first it wraps to the last. The annotation at (500, 500) is outside the crop and is passed
  // over.
  EXPECT_TRUE(editor->selectNext(true));
  EXPECT_EQ(editor->selection(), last.id);
  EXPECT_TRUE(editor->selectNext(false));
  EXPECT_EQ(editor->selection(), first.id);
  EXPECT_TRUE(editor->selectNext(true));
  EXPECT_EQ(editor->selection(), last.id);
  editor->choose(MarkupTool::crop);
  editor->select(last.id);
  // While cropping the whole picture is visible, so the annotation outside the crop takes its turn
  // again.
  EXPECT_TRUE(editor->selectNext(true));
  EXPECT_EQ(editor->selection(), outside.id);
  EXPECT_FALSE(makeEditor()->selectNext(false));
}

TEST_F(MarkupEditorHistoryTest, DeletingAndDerivedProperties) {
  const MarkupAnnotation box = markupBox({10, 20, 30, 40});
  const MarkupAnnotation arrow = markupArrow({1, 2}, {3, 4});
  const auto editor = makeEditor({1000, 800}, 1, documentWith({box, arrow}));
  EXPECT_FALSE(editor->deleteSelection());
  EXPECT_FALSE(editor->canUndo());
  editor->select(box.id);
  EXPECT_EQ(editor->selectionFrame(), (MarkupRect{10, 20, 30, 40}));
  ASSERT_EQ(editor->selectionHandles().size(), 8u);
  // The right handle sits halfway down the right edge: x is 10 + 30 = 40 and y is 20 + 40 / 2 =
  // 40.
  EXPECT_EQ(editor->selectionHandles()[3], (MarkupHandlePlace{MarkupHandle::right, {40, 40}}));
  editor->select(arrow.id);
  // An arrow has just its two ends as handles, not the eight around a frame.
  EXPECT_EQ(editor->selectionHandles(),
            (std::vector<MarkupHandlePlace>{{MarkupHandle::tail, {1, 2}}, {MarkupHandle::head, {3, 4}}}));
  EXPECT_TRUE(editor->deleteSelection());
  EXPECT_EQ(editor->selection(), std::nullopt);
  EXPECT_EQ(editor->document().annotations, (std::vector{box}));
  EXPECT_TRUE(editor->selectionHandles().empty());
  EXPECT_TRUE(editor->cropHandles().empty());
}

TEST_F(MarkupEditorHistoryTest, DisplayedDocumentShowsTypedTextAndDraftWithoutCropWhileCropping) {
  const MarkupAnnotation text = markupText({10, 10}, "old");
  MarkupDocument cropped = documentWith({text});
  cropped.crop = MarkupPixelRect{0, 0, 500, 500};
  const auto editor = makeEditor({1000, 800}, 1, cropped);
  editor->beginTextEdit(text.id);
  editor->typeText("new");
  // The text being typed replaces the old one on display instead of adding a second annotation,
  // and the document keeps the old text until the edit is committed.
  ASSERT_EQ(editor->displayed().annotations.size(), 1u);
  EXPECT_EQ(std::get<MarkupText>(editor->displayed().annotations[0].shape.value).text, "new");
  EXPECT_EQ(std::get<MarkupText>(editor->document().annotations[0].shape.value).text, "old");
  editor->typeText("");
  EXPECT_EQ(editor->textEditFrame(), (MarkupRect{10, 10, 10, 24}));  // one space wide
  editor->cancelText();
  EXPECT_EQ(editor->displayed().crop, cropped.crop);
  editor->choose(MarkupTool::crop);
  // The crop is left out of the display so that the parts it hides can be brought back by
  // dragging.
  EXPECT_EQ(editor->displayed().crop, std::nullopt);
  EXPECT_EQ(editor->visibleRect(), editor->bounds());
}

TEST_F(MarkupEditorHistoryTest, ObserversHearOnlyRealChanges) {
  const auto editor = makeEditor();
  int heard = 0;
  const auto token = editor->observe([&] { ++heard; });
  // These three calls set what is already so: zoom 1, the arrow tool and no selection. Observers
  // must not be called for them.
  editor->setPixelsPerPoint(1);
  editor->choose(MarkupTool::arrow);
  editor->deselect();
  EXPECT_EQ(heard, 0);
  editor->setPixelsPerPoint(2);
  EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace quorvel
