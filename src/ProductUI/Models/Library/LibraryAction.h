#pragma once
// The commands of the library window on its selection.
#include <array>

namespace quorvel {

enum class LibraryAction { open, quickLook, annotate, exportItem, copy, showInFinder, moveToTrash };

inline constexpr std::array<LibraryAction, 7> allLibraryActions{
    LibraryAction::open, LibraryAction::quickLook,    LibraryAction::annotate,    LibraryAction::exportItem,
    LibraryAction::copy, LibraryAction::showInFinder, LibraryAction::moveToTrash,
};

}  // namespace quorvel
