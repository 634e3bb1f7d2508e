#pragma once
// Where the desktop's Trash folders are (the freedesktop.org Trash): the user's own Trash under
// $XDG_DATA_HOME, and on other volumes ".Trash-<uid>" (or an administrator's ".Trash") at their top.
#include <filesystem>

namespace quorvel::TrashLocation {

// $XDG_DATA_HOME/Trash, or ~/.local/share/Trash when XDG_DATA_HOME is unset or not absolute.
std::filesystem::path homeTrash();

// Whether `path` (taken as written, links not resolved) lies inside a Trash folder: the home Trash,
// or any folder named ".Trash" or ".Trash-" followed by a user number.
bool contains(const std::filesystem::path& path, const std::filesystem::path& homeTrash = TrashLocation::homeTrash());

}  // namespace quorvel::TrashLocation
