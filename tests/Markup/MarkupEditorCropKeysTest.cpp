/*
 * Drives the editor through its keyboard entry point and checks how the crop rectangle is edited,
 * applied, removed and undone, and which keys are taken in each state. While the crop tool is
 * active, changes go to cropEdit(), and the document gets its crop only when the edit is applied,
 * by Return, by applyCrop() or by choosing another tool. The result of handle() matters as much as
 * the state after it: false means the editor left the key to someone else.
 */
#include <gtest/gtest.h>

#include "MarkupEditorFixture.h"

namespace quorvel {
namespace {

class MarkupEditorCropKeysTest : public MarkupEditorFixture {
 protected:
  // Fixes the large-step flag to false, so each press moves or resizes by the small step. Tests
  // that need the large step build the key themselves.
  static MarkupKey arrowKey(MarkupDirection direction, bool resize = false) {
    return MarkupKey::arrow(direction, false, resize);
  }
};

TEST_F(MarkupEditorCropKeysTest, ValidCropSnapsToWholePixelsOfAtLeastEight) {
  const auto editor = makeEditor({100, 100});
  // The part outside the picture is cut off first: -10 to 20 becomes 0 to 20 on both axes.
  EXPECT_EQ(editor->validCrop({-10, -10, 30, 30}), (MarkupRect{0, 0, 20, 20}));
  // Cut to the picture this runs from 99.6 to 100, and both edges round to 100, which leaves no
  // width.
  EXPECT_EQ(editor->validCrop({99.6, 0, 10, 10}), std::nullopt);
  // The edges 10 and 17.4 round to 10 and 17, one pixel short of the minimum of 8.
  EXPECT_EQ(editor->validCrop({10, 10, 7.4, 50}), std::nullopt);
  // Edges are rounded, not sizes: 10.4 to 18.4 becomes 10 to 18, and 10.6 to 18.6 becomes 11 to
  // 19.
  EXPECT_EQ(editor->validCrop({10.4, 10.6, 8, 8}), (MarkupRect{10, 11, 8, 8}));
  // A picture with sides below 8 lowers the minimum to its own size, so only the whole picture is
  // valid here.
  EXPECT_EQ(makeEditor({5, 5})->validCrop({0, 0, 5, 5}), (MarkupRect{0, 0, 5, 5}));
  EXPECT_EQ(makeEditor({5, 5})->validCrop({0, 0, 4, 5}), std::nullopt);
}

TEST_F(MarkupEditorCropKeysTest, ApplyingKeepsOnlyARealCropAsOneStep) {
  const auto editor = makeEditor({100, 50});
  editor->choose(MarkupTool::box);
  editor->choose(MarkupTool::crop);
  EXPECT_EQ(editor->cropEdit(), (MarkupRect{0, 0, 100, 50}));
  EXPECT_EQ(editor->cropHandles().size(), 8u);
  // An edit that still covers the whole picture is no crop. Return therefore only goes back to the
  // tool used before, without an undo step.
  EXPECT_TRUE(editor->handle(MarkupKey::confirm()));
  EXPECT_EQ(editor->tool(), MarkupTool::box);
  EXPECT_FALSE(editor->hasCrop());
  EXPECT_FALSE(editor->canUndo());

  editor->choose(MarkupTool::crop);
  editor->handle(arrowKey(MarkupDirection::left, true));
  editor->handle(arrowKey(MarkupDirection::up, true));
  // Leaving the crop tool applies the edit as well, and the two key presses before it end up in
  // one undo step.
  editor->choose(MarkupTool::arrow);
  EXPECT_EQ(editor->document().crop, (MarkupPixelRect{0, 0, 99, 49}));
  EXPECT_EQ(editor->undoStack().size(), 1u);
}

TEST_F(MarkupEditorCropKeysTest, NudgingTheCropEdit) {
  const auto editor = makeEditor({100, 50});
  editor->choose(MarkupTool::crop);
  // Each press takes 10 pixels off the width, so the ninth leaves 10 and the tenth stops at the
  // minimum of 8. The other presses change nothing.
  for (int press = 0; press < 20; ++press) editor->handle(MarkupKey::arrow(MarkupDirection::left, true, true));
  EXPECT_EQ(editor->cropEdit(), (MarkupRect{0, 0, 8, 50}));
  editor->handle(MarkupKey::arrow(MarkupDirection::right, true, false));
  EXPECT_EQ(editor->cropEdit(), (MarkupRect{10, 0, 8, 50}));
  editor->handle(MarkupKey::arrow(MarkupDirection::right, true, true));
  EXPECT_EQ(editor->cropEdit(), (MarkupRect{10, 0, 18, 50}));
  for (int press = 0; press < 20; ++press) editor->handle(arrowKey(MarkupDirection::right));
  EXPECT_EQ(editor->cropEdit(), (MarkupRect{30, 0, 18, 50}));
  // The step grows with the zoom, to 100 pixels here. The move from 30 would end at 130, but the
  // right edge stops it at 100 - 18 = 82.
  editor->setPixelsPerPoint(100);
  editor->handle(arrowKey(MarkupDirection::right));
  EXPECT_EQ(editor->cropEdit(), (MarkupRect{82, 0, 18, 50}));

  // The whole 5 x 5 picture is already the smallest valid crop, so it can neither shrink nor move.
  const auto tiny = makeEditor({5, 5});
  tiny->choose(MarkupTool::crop);
  tiny->handle(arrowKey(MarkupDirection::left, true));
  tiny->handle(arrowKey(MarkupDirection::right));
  EXPECT_EQ(tiny->cropEdit(), (MarkupRect{0, 0, 5, 5}));
}

TEST_F(MarkupEditorCropKeysTest, RemovingTheCrop) {
  const auto editor = makeEditor({100, 100});
  EXPECT_FALSE(editor->removeCrop());
  editor->choose(MarkupTool::crop);
  editor->handle(arrowKey(MarkupDirection::left, true));
  // No crop has been applied yet, so Delete answers false, but it still resets the edit to the
  // whole picture.
  EXPECT_FALSE(editor->handle(MarkupKey::deleteKey()));
  EXPECT_EQ(editor->cropEdit(), (MarkupRect{0, 0, 100, 100}));
  EXPECT_FALSE(editor->handle(MarkupKey::tab(false)));
  editor->handle(arrowKey(MarkupDirection::left, true));
  editor->applyCrop();
  ASSERT_TRUE(editor->hasCrop());
  editor->choose(MarkupTool::crop);
  EXPECT_TRUE(editor->handle(MarkupKey::deleteKey()));
  EXPECT_FALSE(editor->hasCrop());
  // Applying the crop and removing it are one step each.
  EXPECT_EQ(editor->undoStack().size(), 2u);
  EXPECT_EQ(editor->tool(), MarkupTool::crop);
}

TEST_F(MarkupEditorCropKeysTest, UndoWhileCroppingResetsTheCropEdit) {
  const auto editor = makeEditor({100, 100});
  editor->choose(MarkupTool::crop);
  editor->handle(arrowKey(MarkupDirection::left, true));
  editor->applyCrop();
  editor->choose(MarkupTool::crop);
  EXPECT_EQ(editor->cropEdit(), (MarkupRect{0, 0, 99, 100}));
  // Undo changes the document's crop, and the open edit must follow it. Otherwise applying the old
  // edit would bring back the crop just undone.
  EXPECT_TRUE(editor->handle(MarkupKey::undo()));
  EXPECT_EQ(editor->cropEdit(), (MarkupRect{0, 0, 100, 100}));
  EXPECT_TRUE(editor->handle(MarkupKey::redo()));
  EXPECT_EQ(editor->cropEdit(), (MarkupRect{0, 0, 99, 100}));
  EXPECT_FALSE(editor->handle(MarkupKey::redo()));
}

TEST_F(MarkupEditorCropKeysTest, EscapeUndoesOneThingAtATime) {
  const auto editor = makeEditor({100, 100});
  editor->choose(MarkupTool::box);
  editor->choose(MarkupTool::crop);
  for (int press = 0; press < 3; ++press) editor->handle(MarkupKey::arrow(MarkupDirection::left, true, true));
  // The press lands inside the 70 pixel wide rectangle, away from its handles, so the drag moves
  // it by 20.
  editor->pointerDown({30, 50}, 1);
  editor->pointerDragged({50, 50});
  ASSERT_EQ(editor->cropEdit(), (MarkupRect{20, 0, 70, 100}));
  // The first Escape cancels just the drag and keeps the width of 70 set by the keys. The second
  // gives up the edit and returns to the box tool.
  EXPECT_TRUE(editor->handle(MarkupKey::escape()));
  EXPECT_EQ(editor->cropEdit(), (MarkupRect{0, 0, 70, 100}));
  EXPECT_EQ(editor->tool(), MarkupTool::crop);
  EXPECT_TRUE(editor->handle(MarkupKey::escape()));
  EXPECT_EQ(editor->tool(), MarkupTool::box);
  EXPECT_EQ(editor->cropEdit(), std::nullopt);

  editor->placeInMiddle();
  ASSERT_TRUE(editor->selection());
  // Outside cropping the order is selection first, then the tool falls back to select, and after
  // that the key is no longer taken.
  EXPECT_TRUE(editor->handle(MarkupKey::escape()));
  EXPECT_EQ(editor->selection(), std::nullopt);
  EXPECT_EQ(editor->tool(), MarkupTool::box);
  EXPECT_TRUE(editor->handle(MarkupKey::escape()));
  EXPECT_EQ(editor->tool(), MarkupTool::select);
  EXPECT_FALSE(editor->handle(MarkupKey::escape()));

  editor->choose(MarkupTool::text);
  editor->placeInMiddle();
  // Escape ends the typing but keeps the text tool, so this too is one thing at a time.
  EXPECT_TRUE(editor->handle(MarkupKey::escape()));
  EXPECT_EQ(editor->textEdit(), std::nullopt);
  EXPECT_EQ(editor->tool(), MarkupTool::text);
}

TEST_F(MarkupEditorCropKeysTest, ReturnEditsASelectedTextOrPlacesAShapeInTheMiddle) {
  MarkupDocument cropped(MarkupPixelSize{1000, 800}, MarkupPixelRect{100, 100, 400, 200});
  const auto editor = makeEditor({1000, 800}, 1, cropped);
  editor->choose(MarkupTool::box);
  EXPECT_TRUE(editor->handle(MarkupKey::confirm()));
  // The shape is a quarter of the visible rectangle, centred in it: 400 x 200 gives 100 x 50
  // around (300, 200), hence the corner (250, 175).
  EXPECT_EQ(std::get<MarkupBox>(editor->selectedAnnotation()->shape.value).rect, (MarkupRect{250, 175, 100, 50}));
  editor->choose(MarkupTool::select);
  EXPECT_FALSE(editor->handle(MarkupKey::confirm()));

  const MarkupAnnotation text = markupText({10, 10}, "hello");
  const auto writer = makeEditor({1000, 800}, 1, documentWith({text}));
  writer->select(text.id);
  EXPECT_TRUE(writer->handle(MarkupKey::confirm()));
  ASSERT_TRUE(writer->textEdit());
  EXPECT_EQ(writer->textEdit()->text, "hello");
  EXPECT_FALSE(writer->textEdit()->isNew);

  const auto narrow = makeEditor({4, 100});
  narrow->placeInMiddle();
  // The arrow starts left of the centre (2, 50) and still lies inside the 4 pixel wide picture.
  EXPECT_EQ(std::get<MarkupArrow>(narrow->selectedAnnotation()->shape.value).from, (MarkupPoint{1, 50}));
}

TEST_F(MarkupEditorCropKeysTest, KeysWhileTypingAreLeftToTheTextView) {
  const auto editor = makeEditor();
  editor->choose(MarkupTool::text);
  editor->placeInMiddle();
  // Each of these has a meaning in the editor outside typing, so handling one here would take it
  // away from the text being written.
  const MarkupKey refused[] = {MarkupKey::confirm(),  MarkupKey::deleteKey(),      arrowKey(MarkupDirection::left),
                               MarkupKey::tab(false), MarkupKey::ofCharacter("a"), MarkupKey::undo()};
  for (const MarkupKey& key : refused) EXPECT_FALSE(editor->handle(key)) << int(key.kind);
  EXPECT_TRUE(editor->textEdit());
}

TEST_F(MarkupEditorCropKeysTest, CharacterKeys) {
  const auto editor = makeEditor();
  EXPECT_TRUE(editor->handle(MarkupKey::ofCharacter("h")));
  EXPECT_EQ(editor->tool(), MarkupTool::highlighter);
  // The same digit is refused for the highlighter and taken for the arrow: which digits count
  // depends on the tool.
  EXPECT_FALSE(editor->handle(MarkupKey::ofCharacter("6")));
  EXPECT_TRUE(editor->handle(MarkupKey::ofCharacter("a")));
  EXPECT_TRUE(editor->handle(MarkupKey::ofCharacter("6")));
  EXPECT_EQ(editor->style().color, MarkupColor::black);
  EXPECT_TRUE(editor->handle(MarkupKey::ofCharacter("+")));
  EXPECT_TRUE(editor->handle(MarkupKey::ofCharacter("=")));
  EXPECT_EQ(editor->style().weight, MarkupWeight::heavy);
  EXPECT_TRUE(editor->handle(MarkupKey::ofCharacter("v")));
  EXPECT_FALSE(editor->handle(MarkupKey::ofCharacter("-")));
  EXPECT_FALSE(editor->handle(MarkupKey::ofCharacter("x")));
  // Changes of tool and style are not undo steps, so there is nothing to undo after all these
  // keys.
  EXPECT_FALSE(editor->handle(MarkupKey::undo()));
}

}  // namespace
}  // namespace quorvel
