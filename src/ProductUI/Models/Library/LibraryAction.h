#pragma once
// The commands of the library window on its selection.
#include <array>
#include <optional>

namespace quorvel {

enum class LibraryAction { open, quickLook, annotate, exportItem, copy, showInFinder, moveToTrash };

inline constexpr std::array<LibraryAction, 7> allLibraryActions{
    LibraryAction::open, LibraryAction::quickLook,    LibraryAction::annotate,    LibraryAction::exportItem,
    LibraryAction::copy, LibraryAction::showInFinder, LibraryAction::moveToTrash,
};

// The actions the menu bar's item commands list with a key of their own.
inline constexpr std::array<LibraryAction, 3> libraryMenuCommands{LibraryAction::annotate, LibraryAction::exportItem,
                                                                  LibraryAction::showInFinder};

// The key of a menu command; none for the other actions.
constexpr std::optional<char> menuKey(LibraryAction action) {
  switch (action) {
    case LibraryAction::annotate:
      return 'a';
    case LibraryAction::exportItem:
      return 'e';
    case LibraryAction::showInFinder:
      return 'r';
    default:
      return std::nullopt;
  }
}

}  // namespace quorvel
