#pragma once
// What a key press asks of the library grid. Only Ctrl (the command key here), Alt, Super and Shift
// count; lock and keypad modifiers are ignored.
#include <optional>

#include <Qt>

#include "ProductUI/Models/Library/LibraryAction.h"
#include "ProductUI/Models/Library/LibraryMove.h"

namespace quorvel {

struct LibraryGridCommand {
  enum class Kind { move, action, selectAll, clearSelection };
  Kind kind = Kind::clearSelection;
  LibraryMove move = LibraryMove::left;
  bool extending = false;
  LibraryAction action = LibraryAction::open;

  static std::optional<LibraryGridCommand> fromKey(int key, Qt::KeyboardModifiers modifiers);

  bool operator==(const LibraryGridCommand&) const = default;
};

}  // namespace quorvel
