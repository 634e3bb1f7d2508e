/*
 * Turns a key press into an editor command, with the returned bool telling the caller whether the
 * key was used. Escape is looked at first and works even during text editing, while other keys are
 * refused then. The rest are sorted by kind, and confirm, delete, tab and the arrows act
 * differently while the crop tool is chosen.
 */
#include "Markup/Editor/MarkupEditorModel.h"

#include <algorithm>

#include "Markup/Editor/MarkupKeyboard.h"

namespace quorvel {

bool MarkupEditorModel::handle(const MarkupKey& key) {
  if (key.kind == MarkupKey::Kind::escape) return handleEscape();
  // Refusing the key here keeps letters typed into the text from choosing tools or colors.
  if (textEdit_) return false;
  const bool cropping = tool_ == MarkupTool::crop;
  switch (key.kind) {
    case MarkupKey::Kind::escape:
      return handleEscape();
    case MarkupKey::Kind::confirm:
      if (cropping) {
        applyCrop();
        return true;
      }
      if (const MarkupAnnotation* selected = selectedAnnotation();
          selected != nullptr && selected->shape.kind() == MarkupShapeKind::text) {
        beginTextEdit(selected->id);
        return true;
      }
      return placeInMiddle();
    case MarkupKey::Kind::deleteKey:
      return cropping ? removeCrop() : deleteSelection();
    case MarkupKey::Kind::undo:
      if (undoStack_.empty()) return false;
      undo();
      return true;
    case MarkupKey::Kind::redo:
      if (redoStack_.empty()) return false;
      redo();
      return true;
    case MarkupKey::Kind::tab:
      return cropping ? false : selectNext(key.backwards);
    case MarkupKey::Kind::arrow:
      if (cropping) {
        nudgeCrop(key.direction, key.large, key.resize);
        return true;
      }
      return key.resize ? resize(key.direction, key.large) : nudge(key.direction, key.large);
    case MarkupKey::Kind::character:
      return handleCharacter(key.character);
  }
  return false;
}

bool MarkupEditorModel::handleEscape() {
  // A press takes back just the innermost thing: with a crop drag running the first escape drops
  // the drag, and the next one leaves the crop tool.
  if (cancelGesture()) return true;
  if (textEdit_) {
    cancelText();
    return true;
  }
  if (tool_ == MarkupTool::crop) {
    cancelCrop();
    return true;
  }
  if (selection_) {
    select(std::nullopt);
    return true;
  }
  if (tool_ != MarkupTool::select) {
    choose(MarkupTool::select);
    return true;
  }
  return false;
}

bool MarkupEditorModel::handleCharacter(std::string_view character) {
  // Tools are compared before colors, so a character that stood for both would choose the tool.
  for (const MarkupTool tool : allMarkupTools) {
    if (character == MarkupKeyboard::key(tool)) {
      choose(tool);
      return true;
    }
  }
  for (const MarkupColor color : allMarkupColors) {
    if (character == MarkupKeyboard::key(color)) return setColor(color);
  }
  if (character == MarkupKeyboard::lighter) return stepWeight(false);
  if (std::ranges::find(MarkupKeyboard::heavier, character) != MarkupKeyboard::heavier.end()) return stepWeight(true);
  return false;
}

}  // namespace quorvel
