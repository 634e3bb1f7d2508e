/*
 * Turns one key press into a command value, or into nothing when the grid has no use for it.
 * Arrows are tried first; a switch then matches the remaining keys against two modifier states,
 * none and Ctrl alone. The result is plain data that LibraryGridView::run carries out, while a
 * press without a command goes on to the scroll area's own key handling.
 */
#include "ProductUI/Widgets/Library/LibraryGridCommand.h"

namespace quorvel {

namespace {

std::optional<LibraryMove> arrowMove(int key) {
  switch (key) {
    case Qt::Key_Left:
      return LibraryMove::left;
    case Qt::Key_Right:
      return LibraryMove::right;
    case Qt::Key_Up:
      return LibraryMove::up;
    case Qt::Key_Down:
      return LibraryMove::down;
    default:
      return std::nullopt;
  }
}

// The move and extending fields are filler here; LibraryGridView::run reads them for Kind::move
// only.
LibraryGridCommand gridAction(LibraryAction action) {
  return {LibraryGridCommand::Kind::action, LibraryMove::left, false, action};
}

}  // namespace

std::optional<LibraryGridCommand> LibraryGridCommand::fromKey(int key, Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers counted =
      modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier);
  if (const std::optional<LibraryMove> move = arrowMove(key)) {
    if (counted == Qt::NoModifier) return LibraryGridCommand{Kind::move, *move, false};
    if (counted == Qt::ShiftModifier) return LibraryGridCommand{Kind::move, *move, true};
    return std::nullopt;
  }
  const bool plain = counted == Qt::NoModifier;
  // Equality, not a bit test: Ctrl+Shift+A leaves two bits in counted, matches neither flag and
  // ends at nullopt.
  const bool commandAlone = counted == Qt::ControlModifier;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (plain) return gridAction(LibraryAction::open);
      break;
    case Qt::Key_Space:
      if (plain) return gridAction(LibraryAction::quickLook);
      break;
    case Qt::Key_Backspace:
      if (plain || commandAlone) return gridAction(LibraryAction::moveToTrash);
      break;
    case Qt::Key_Delete:
      if (plain) return gridAction(LibraryAction::moveToTrash);
      break;
    case Qt::Key_Escape:
      if (plain) return LibraryGridCommand{Kind::clearSelection};
      break;
    case Qt::Key_A:
      if (commandAlone) return LibraryGridCommand{Kind::selectAll};
      break;
    case Qt::Key_C:
      if (commandAlone) return gridAction(LibraryAction::copy);
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace quorvel
