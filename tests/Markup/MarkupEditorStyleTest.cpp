/*
 * Checks how tool, selection and style act on one another, and what becomes of typed text. The
 * selected shape, or else the tool, decides which choices are offered. A style change is written
 * into the selected shape as an undo step, while selecting a shape only takes its look over into
 * the style. Typed text stays in a separate edit until commitText, which drops or deletes blank
 * text and moves a new text into view.
 */
#include <gtest/gtest.h>

#include "MarkupEditorFixture.h"

namespace quorvel {
namespace {

class MarkupEditorStyleTest : public MarkupEditorFixture {};

TEST_F(MarkupEditorStyleTest, HighlighterColoursAndTheStyledKind) {
  const auto editor = makeEditor();
  editor->choose(MarkupTool::highlighter);
  EXPECT_EQ(editor->colorChoices(), (std::vector{MarkupColor::yellow, MarkupColor::green, MarkupColor::orange,
                                                 MarkupColor::red, MarkupColor::blue}));
  const MarkupStyle before = editor->style();
  // Black is not among the highlighter's choices, so it is refused and the style stays as it was.
  EXPECT_FALSE(editor->setColor(MarkupColor::black));
  EXPECT_EQ(editor->style(), before);
  EXPECT_TRUE(editor->setColor(MarkupColor::green));
  EXPECT_EQ(editor->style().highlighterColor, MarkupColor::green);
  // The highlighter's colour is kept apart from the colour of the other shapes, which stays red.
  EXPECT_EQ(editor->style().color, MarkupColor::red);
  EXPECT_TRUE(editor->choosesWeight());
  EXPECT_FALSE(editor->choosesTextSize());

  editor->choose(MarkupTool::pixelate);
  EXPECT_TRUE(editor->colorChoices().empty());
  EXPECT_EQ(editor->currentColor(), std::nullopt);
  // With the select tool and no selection there is nothing to style, so a weight step is refused
  // as well.
  editor->choose(MarkupTool::select);
  EXPECT_EQ(editor->styledKind(), std::nullopt);
  EXPECT_FALSE(editor->stepWeight(true));
  EXPECT_FALSE(editor->choosesWeight());
}

TEST_F(MarkupEditorStyleTest, ASelectedStrokeTakesTheHighlighterColourWhateverTheTool) {
  const MarkupAnnotation stroke = markupStroke({{10, 10}, {50, 10}}, 16, MarkupColor::yellow);
  const auto editor = makeEditor({1000, 800}, 1, documentWith({stroke}));
  // The tool is deliberately another one: the selected stroke must decide the styled kind, and
  // with it which of the two colours is set.
  editor->choose(MarkupTool::box);
  editor->select(stroke.id);
  EXPECT_EQ(editor->styledKind(), MarkupShapeKind::highlighter);
  EXPECT_TRUE(editor->setColor(MarkupColor::blue));
  EXPECT_EQ(std::get<MarkupHighlight>(editor->selectedAnnotation()->shape.value).color, MarkupColor::blue);
  EXPECT_EQ(editor->style().highlighterColor, MarkupColor::blue);
  EXPECT_EQ(editor->undoStack().size(), 1u);
}

TEST_F(MarkupEditorStyleTest, NewShapesScaleThePresetsOfTheStyle) {
  const auto editor = makeEditor({1000, 800}, 2);
  editor->placeInMiddle();
  // The regular arrow width is 4 at scale 1, so a picture of scale 2 gets 4 * 2 = 8.
  EXPECT_EQ(std::get<MarkupArrow>(editor->selectedAnnotation()->shape.value).width, 8);
  editor->choose(MarkupTool::pixelate);
  editor->setWeight(MarkupWeight::light);
  editor->placeInMiddle();
  // The light block is 8 at scale 1, hence 16 here.
  EXPECT_EQ(std::get<MarkupPixelate>(editor->selectedAnnotation()->shape.value).block, 16);
  editor->choose(MarkupTool::text);
  editor->setTextSize(MarkupTextSize::large);
  editor->placeInMiddle();
  // The text is still being edited and not yet in the document, so its size is read from the edit:
  // 32 * 2 = 64.
  EXPECT_EQ(std::get<MarkupText>(editor->textEdit()->annotation.shape.value).size, 64);

  // A scale of 0 counts as 1. Multiplying by it would give the box a width of 0 instead of 4.
  const auto unscaled = makeEditor({1000, 800}, 0);
  unscaled->choose(MarkupTool::box);
  unscaled->placeInMiddle();
  EXPECT_EQ(std::get<MarkupBox>(unscaled->selectedAnnotation()->shape.value).width, 4);

  // A block of at least 2, and no overflow from an absurd scale.
  for (const double scale : {0.01, 1e300}) {
    const auto scaled = makeEditor({1000, 800}, scale);
    scaled->choose(MarkupTool::pixelate);
    scaled->placeInMiddle();
    EXPECT_GE(std::get<MarkupPixelate>(scaled->selectedAnnotation()->shape.value).block, 2) << scale;
  }
}

TEST_F(MarkupEditorStyleTest, SelectingAdoptsTheNearestPresetTiesGoingLighter) {
  struct Case {
    double width;
    MarkupWeight expected;
  };
  // The first two are ties: 6 is as far from 4 as from 8, and 3 as far from 2 as from 4, and each
  // takes the lighter weight. Widths beyond the presets, such as 100, take the outermost one.
  const Case cases[] = {{6, MarkupWeight::regular},
                        {3, MarkupWeight::light},
                        {7, MarkupWeight::heavy},
                        {2, MarkupWeight::light},
                        {100, MarkupWeight::heavy}};
  for (const Case& each : cases) {
    const MarkupAnnotation box = markupBox({0, 0, 10, 10}, each.width);
    // A new editor for each case keeps the weight adopted in one from passing for the result of
    // the next.
    const auto editor = makeEditor({1000, 800}, 1, documentWith({box}));
    editor->select(box.id);
    EXPECT_EQ(editor->style().weight, each.expected) << each.width;
  }
  const MarkupAnnotation white = markupStroke({{0, 0}, {5, 5}}, 10, MarkupColor::white);
  const MarkupAnnotation text = markupText({0, 0}, "x", 17);
  const MarkupAnnotation mosaic = markupMosaic({0, 0, 10, 10}, 40);
  // At scale 2 a shape's measure is halved before it is compared: the stroke's width of 10 counts
  // as 5 and the text's size of 17 as 8.5.
  const auto editor = makeEditor({1000, 800}, 2, documentWith({white, text, mosaic}));
  editor->select(white.id);
  // White is no highlighter choice, so the colour is not adopted and yellow stays, though the
  // weight is taken over.
  EXPECT_EQ(editor->style().highlighterColor, MarkupColor::yellow);
  EXPECT_EQ(editor->style().weight, MarkupWeight::light);
  editor->select(text.id);
  EXPECT_EQ(editor->style().textSize, MarkupTextSize::small);  // 8.5 points
  editor->select(mosaic.id);
  EXPECT_EQ(editor->style().weight, MarkupWeight::heavy);  // 20 points
  // Three selections have changed the style by now, yet none of them is an undo step.
  EXPECT_FALSE(editor->canUndo());
}

TEST_F(MarkupEditorStyleTest, AStyleChangeRewritesTheSelectionFromTheWholeStyle) {
  // A width of 5 matches no preset; selecting the box adopts regular, the nearest. The colour
  // change then writes the whole style, so the width becomes 4 although only the colour was set.
  const MarkupAnnotation box = markupBox({0, 0, 10, 10}, 5);
  const auto editor = makeEditor({1000, 800}, 1, documentWith({box}));
  editor->select(box.id);
  ASSERT_EQ(editor->style().weight, MarkupWeight::regular);
  EXPECT_TRUE(editor->setColor(MarkupColor::green));
  EXPECT_EQ(std::get<MarkupBox>(editor->selectedAnnotation()->shape.value),
            (MarkupBox{{0, 0, 10, 10}, MarkupColor::green, 4}));
  EXPECT_EQ(editor->undoStack().size(), 1u);
  // The box already has this weight, so no undo step is added.
  editor->setWeight(MarkupWeight::regular);
  EXPECT_EQ(editor->undoStack().size(), 1u);
  // Both steps return true but add one undo entry between them, so a true answer does not prove
  // that an entry was recorded.
  EXPECT_TRUE(editor->stepWeight(true));
  EXPECT_TRUE(editor->stepWeight(true));
  EXPECT_EQ(editor->style().weight, MarkupWeight::heavy);
  EXPECT_EQ(editor->undoStack().size(), 2u);

  const MarkupAnnotation text = markupText({0, 0}, "x", 20);
  const auto writer = makeEditor({1000, 800}, 1, documentWith({text}));
  writer->select(text.id);
  // For a selected text the step moves the text size, here from 20 to 32, and leaves the weight
  // alone.
  EXPECT_TRUE(writer->stepWeight(true));
  EXPECT_EQ(writer->style().textSize, MarkupTextSize::large);
  EXPECT_EQ(writer->style().weight, MarkupWeight::regular);
  EXPECT_EQ(std::get<MarkupText>(writer->selectedAnnotation()->shape.value).size, 32);
}

TEST_F(MarkupEditorStyleTest, TypingKeepsTheFirst2000Characters) {
  const auto editor = makeEditor();
  editor->choose(MarkupTool::text);
  editor->placeInMiddle();
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one character, five scalars
  // The limit counts whole characters as a reader sees them: 1999 letters and the family make
  // 2000, and the b is the one cut off. Counting bytes or scalars would cut the family apart.
  std::string typed(1999, 'a');
  typed += family;
  typed += "b";
  editor->typeText(typed);
  EXPECT_EQ(editor->textEdit()->text, std::string(1999, 'a') + family);
  editor->commitText();
  EXPECT_EQ(std::get<MarkupText>(editor->selectedAnnotation()->shape.value).text, std::string(1999, 'a') + family);
}

TEST_F(MarkupEditorStyleTest, BlankTextIsDroppedWhenNewAndDeletedWhenItExisted) {
  const MarkupAnnotation existing = markupText({10, 10}, "keep me");
  const auto editor = makeEditor({1000, 800}, 1, documentWith({existing}));
  editor->choose(MarkupTool::text);
  editor->placeInMiddle();
  // Blank covers more than ASCII white space: the no-break space and the line separator count too.
  editor->typeText(" \n\t\u00A0\u2028");
  editor->commitText();
  EXPECT_EQ(editor->document().annotations, (std::vector{existing}));
  EXPECT_FALSE(editor->canUndo());

  // Emptying a text that was already in the document deletes it, which is a change that can be
  // undone, unlike dropping a new one.
  editor->beginTextEdit(existing.id);
  editor->typeText("  ");
  editor->commitText();
  EXPECT_TRUE(editor->document().annotations.empty());
  EXPECT_EQ(editor->selection(), std::nullopt);
  EXPECT_EQ(editor->undoStack().size(), 1u);
}

TEST_F(MarkupEditorStyleTest, ANewTextIsMovedInsideTheVisibleRectOnCommit) {
  MarkupDocument cropped(MarkupPixelSize{1000, 800}, MarkupPixelRect{100, 100, 300, 200});
  const auto editor = makeEditor({1000, 800}, 1, cropped);
  editor->choose(MarkupTool::text);
  // The visible rect ends at x = 100 + 300 = 400. A text 40 wide starting at 390 would reach 430,
  // so it is moved to 400 - 40 = 360. Its bottom, 150 + 24 = 174, is above 300, so y stays.
  editor->pointerDown({390, 150}, 1);
  editor->typeText("abcd");  // 40 x 24 at size 20
  editor->commitText();
  ASSERT_EQ(editor->document().annotations.size(), 1u);
  EXPECT_EQ(std::get<MarkupText>(editor->document().annotations[0].shape.value).origin, (MarkupPoint{360, 150}));
  EXPECT_EQ(editor->selection(), editor->document().annotations[0].id);
  // Adding the text and moving it into view make one undo step.
  EXPECT_EQ(editor->undoStack().size(), 1u);
}

TEST_F(MarkupEditorStyleTest, CancellingAnEditLeavesTheDocumentAlone) {
  const MarkupAnnotation existing = markupText({10, 10}, "keep me");
  const auto editor = makeEditor({1000, 800}, 1, documentWith({existing}));
  editor->beginTextEdit(existing.id);
  editor->typeText("changed");
  editor->cancelText();
  EXPECT_EQ(editor->document().annotations, (std::vector{existing}));
  EXPECT_FALSE(editor->canUndo());
  // An identifier that no annotation has opens no edit.
  editor->beginTextEdit(Uuid::random());
  EXPECT_EQ(editor->textEdit(), std::nullopt);
}

}  // namespace
}  // namespace quorvel
