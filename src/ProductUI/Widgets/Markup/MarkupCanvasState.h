#pragma once
// What the markup canvas draws, rebuilt from the window model and its editor at every change of
// either: the layout, the document without the text being typed (the live text entry shows it), the
// tool, the selection and crop overlays and the summary spoken for the canvas. The canvas does nothing
// for a state equal to the one it holds, so equality is what keeps it from repainting.
#include <optional>
#include <string>
#include <vector>

#include "Markup/Canvas/MarkupCanvasLayout.h"
#include "Markup/Document/MarkupDocument.h"
#include "Markup/Editor/MarkupHandlePlace.h"
#include "Markup/Editor/MarkupTextEdit.h"
#include "Markup/Editor/MarkupTool.h"
#include "Markup/Geometry/MarkupRect.h"

namespace quorvel {

class MarkupEditorModel;
class MarkupWindowModel;

struct MarkupCanvasState {
  MarkupCanvasLayout layout;
  MarkupDocument document;
  MarkupTool tool = MarkupTool::arrow;
  // None, and no handles, while a text is typed.
  std::optional<MarkupRect> selectionFrame;
  std::vector<MarkupHandlePlace> selectionHandles;
  std::optional<MarkupRect> cropEdit;
  std::vector<MarkupHandlePlace> cropHandles;
  std::optional<MarkupTextEdit> textEdit;
  std::string summary;

  // None without a picture open or without a layout.
  static std::optional<MarkupCanvasState> make(const MarkupWindowModel& model);
  // The count of committed annotations, then what is under way: typing, cropping (whole pixels, halves
  // away from zero) or the selected annotation's kind and place; sentences joined by ". ".
  static std::string summaryOf(const MarkupEditorModel& editor);

  bool operator==(const MarkupCanvasState&) const = default;
};

}  // namespace quorvel
