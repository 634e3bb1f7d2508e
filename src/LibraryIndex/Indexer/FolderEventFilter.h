#pragma once
// Whether a path reported by the file system concerns the library: the folder itself, or anything
// below it that does not lie in or under a hidden entry (a component beginning with "."). Hidden
// entries hold the library's own working files, whose changes must not set off another comparison.
//
// Folders are tried in order and the first folder that holds the path decides. Texts are compared as
// they stand: no case folding, no resolution of links or dot components, no percent decoding. Only the
// components below the folder are looked at, so a folder may itself lie inside a hidden folder.
#include <span>
#include <string>
#include <string_view>

namespace quorvel::FolderEventFilter {

// One trailing "/" of a folder is ignored; an empty folder list concerns nothing.
bool concernsLibrary(std::string_view path, std::span<const std::string> folders);

}  // namespace quorvel::FolderEventFilter
