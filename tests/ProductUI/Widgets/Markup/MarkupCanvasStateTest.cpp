/*
 * Checks what MarkupCanvasState::make reads out of the window model: the document to draw, the
 * selection, the crop and text edits, and the spoken summary. The tests show a document in the
 * sample, drive the editor as a user would, then take a fresh state and compare it with the
 * editor. The summary starts with the annotation count, and what is being typed, cropped or
 * selected follows after a full stop.
 */
#include "ProductUI/Widgets/Markup/MarkupCanvasState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MarkupCanvasFixture.h"
#include "ProductUI/Models/Markup/MarkupTexts.h"

namespace quorvel {
namespace {

using testing::markupAnnotation;

std::string counted(std::size_t annotations) { return L10n::Markup::count(std::int64_t(annotations)).resolved(); }

class MarkupCanvasStateTest : public testing::MarkupCanvasFixture {
 protected:
  // Takes a snapshot, so a test must call it again after each change to the editor.
  MarkupCanvasState state() {
    const std::optional<MarkupCanvasState> made = MarkupCanvasState::make(*sample.model);
    EXPECT_TRUE(made.has_value());
    return made.value_or(MarkupCanvasState{*sample.model->layout(), {}, {}, {}, {}, {}, {}, {}, {}});
  }

  // Five annotations: two arrows, a box, a text and a pixelated area.
  std::vector<MarkupAnnotation> five() {
    return {markupAnnotation({MarkupArrow{{10, 10}, {100, 100}, MarkupColor::red, 4}}),
            markupAnnotation({MarkupArrow{{10, 200}, {100, 300}, MarkupColor::red, 4}}),
            markupAnnotation({MarkupBox{{300, 300, 100, 80}, MarkupColor::blue, 4}}),
            markupAnnotation({MarkupText{{500, 100}, "Note", MarkupColor::green, 40}}),
            markupAnnotation({MarkupPixelate{{600, 500, 100, 100}, 10}})};
  }
};

TEST_F(MarkupCanvasStateTest, IsNoneWithoutAPictureOpen) {
  ASSERT_TRUE(MarkupCanvasState::make(*sample.model).has_value());
  sample.model->done();
  EXPECT_FALSE(MarkupCanvasState::make(*sample.model).has_value());
}

TEST_F(MarkupCanvasStateTest, AnEmptyDocumentIsSpokenAsItsCountAlone) {
  EXPECT_EQ(state().summary, counted(0));
  EXPECT_EQ(state(), state());
}

TEST_F(MarkupCanvasStateTest, ANewTextIsLeftOutOfDocumentSelectionAndCount) {
  sample.show(MarkupDocument({1000, 800}, std::nullopt, five()));
  editor().choose(MarkupTool::text);
  // (800, 700) lies clear of all five shapes, so the click begins a new text instead of reaching
  // an existing one.
  editor().pointerDown({800, 700}, 1);
  editor().pointerUp({800, 700});
  editor().typeText("Typed");
  ASSERT_TRUE(editor().textEdit().has_value());
  const MarkupCanvasState typing = state();
  EXPECT_EQ(typing.document.annotations, editor().document().annotations);
  EXPECT_FALSE(typing.selectionFrame.has_value());
  EXPECT_TRUE(typing.selectionHandles.empty());
  EXPECT_EQ(typing.textEdit, editor().textEdit());
  // The unfinished text is no sixth annotation: the count stays at five.
  EXPECT_EQ(typing.summary, counted(5) + ". " + L10n::Markup::typing().resolved());
}

TEST_F(MarkupCanvasStateTest, AnEditedTextLeavesTheDocumentButStaysCounted) {
  const std::vector<MarkupAnnotation> annotations = five();
  sample.show(MarkupDocument({1000, 800}, std::nullopt, annotations));
  editor().select(annotations[3].id);
  // Without a frame here, its absence after beginTextEdit would prove nothing.
  ASSERT_TRUE(editor().selectionFrame().has_value());
  editor().beginTextEdit(annotations[3].id);
  const MarkupCanvasState editing = state();
  ASSERT_EQ(editing.document.annotations.size(), 4u);
  for (const MarkupAnnotation& each : editing.document.annotations) EXPECT_NE(each.id, annotations[3].id);
  EXPECT_FALSE(editing.selectionFrame.has_value());
  // The drawn list has four entries, but the count still speaks of five, since the text is only
  // lifted out while it is edited.
  EXPECT_EQ(editing.summary, counted(5) + ". " + L10n::Markup::typing().resolved());
}

TEST_F(MarkupCanvasStateTest, CroppingIsSpokenInWholePixelsBeforeASelection) {
  const std::vector<MarkupAnnotation> annotations = five();
  sample.show(MarkupDocument({1000, 800}, MarkupPixelRect{10, 20, 640, 360}, annotations));
  editor().select(annotations[2].id);
  editor().choose(MarkupTool::crop);
  const MarkupCanvasState cropping = state();
  EXPECT_EQ(cropping.cropEdit, editor().cropEdit());
  EXPECT_EQ(cropping.cropHandles.size(), 8u);
  // Although a box was selected first, the crop is what is spoken, by its size of 640 x 360 and
  // without its origin (10, 20).
  EXPECT_EQ(cropping.summary, counted(5) + ". " + L10n::Markup::cropping(640, 360).resolved());
}

TEST_F(MarkupCanvasStateTest, TheSelectedAnnotationIsSpokenByKindAndPlace) {
  const std::vector<MarkupAnnotation> annotations = five();
  sample.show(MarkupDocument({1000, 800}, std::nullopt, annotations));
  editor().choose(MarkupTool::select);
  editor().select(annotations[2].id);
  const MarkupCanvasState selected = state();
  EXPECT_EQ(selected.selectionFrame, editor().selectionFrame());
  EXPECT_EQ(selected.selectionHandles.size(), 8u);
  // Index 2 is spoken as place 3 of 5, counting from one.
  EXPECT_EQ(selected.summary,
            counted(5) + ". " + L10n::Markup::selected(MarkupShapeKind::box, 3, 5).resolved());
}

}  // namespace
}  // namespace quorvel
