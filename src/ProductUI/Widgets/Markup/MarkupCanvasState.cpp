/*
 * Builds the snapshot that the canvas draws and the summary spoken for it. Both only read the
 * window model and its editor, and the snapshot holds its own copies, so later edits do not reach
 * into it. The drawn document is the editor's displayed() one, while the summary counts and places
 * annotations in document().
 */
#include "ProductUI/Widgets/Markup/MarkupCanvasState.h"

#include <algorithm>
#include <cstdint>

#include "Markup/Window/MarkupWindowModel.h"
#include "ProductUI/Models/Markup/MarkupTexts.h"
#include "ProductUI/Models/Texts/WholeNumber.h"

namespace quorvel {
namespace {

// 2.5 gives 3 and -2.5 gives -3; a value for which no whole number comes back is spoken as 0.
std::int64_t summaryPixels(double value) {
  return WholeNumber::of(value, WholeNumber::Rounding::halfAwayFromZero).value_or(0);
}

// The order of the tests is the order of precedence: typing hides a crop, and a crop hides a
// selection, so at most one is named.
std::optional<std::string> summaryDoing(const MarkupEditorModel& editor) {
  if (editor.textEdit()) return L10n::Markup::typing().resolved();
  if (const std::optional<MarkupRect>& crop = editor.cropEdit()) {
    return L10n::Markup::cropping(summaryPixels(crop->width), summaryPixels(crop->height)).resolved();
  }
  const MarkupAnnotation* selected = editor.selectedAnnotation();
  if (selected == nullptr) return std::nullopt;
  const std::vector<MarkupAnnotation>& annotations = editor.document().annotations;
  const auto found = std::find_if(annotations.begin(), annotations.end(),
                                  [&](const MarkupAnnotation& each) { return each.id == selected->id; });
  // Without this test, a selection missing from the list would be spoken as one place past its
  // end. Places count from 1: the third of five is spoken with 3 and 5.
  if (found == annotations.end()) return std::nullopt;
  return L10n::Markup::selected(found->shape.kind(), std::int64_t(found - annotations.begin()) + 1,
                                std::int64_t(annotations.size()))
      .resolved();
}

}  // namespace

std::optional<MarkupCanvasState> MarkupCanvasState::make(const MarkupWindowModel& model) {
  const std::shared_ptr<MarkupEditorModel> editor = model.editor();
  if (!editor) return std::nullopt;
  const std::optional<MarkupCanvasLayout> layout = model.layout();
  if (!layout) return std::nullopt;
  MarkupDocument document = editor->displayed();
  const std::optional<MarkupTextEdit>& textEdit = editor->textEdit();
  // Matched by id and removed from this copy alone; a text that the document does not hold matches
  // nothing.
  if (textEdit) {
    std::erase_if(document.annotations,
                  [&](const MarkupAnnotation& each) { return each.id == textEdit->annotation.id; });
  }
  // The values are given in the order of the struct's members, so a member added or moved there
  // must be added or moved here.
  MarkupCanvasState state{*layout,
                          std::move(document),
                          editor->tool(),
                          std::nullopt,
                          {},
                          editor->cropEdit(),
                          editor->cropHandles(),
                          textEdit,
                          summaryOf(*editor)};
  if (!textEdit) {
    state.selectionFrame = editor->selectionFrame();
    state.selectionHandles = editor->selectionHandles();
  }
  return state;
}

std::string MarkupCanvasState::summaryOf(const MarkupEditorModel& editor) {
  std::string summary = L10n::Markup::count(std::int64_t(editor.document().annotations.size())).resolved();
  if (const std::optional<std::string> doing = summaryDoing(editor)) summary += ". " + *doing;
  return summary;
}

}  // namespace quorvel
