#pragma once
// Checks for the names and relative paths that sidecars, index rows and series manifests hand to the
// library. Those files can be edited or planted by anyone who can write to the library folders, so a
// name read from them is used as a path only after it passed these checks: otherwise "../../x" or an
// absolute path would make an item of a file outside the library that trash, export and open then act on.
#include <string_view>

namespace quorvel::LibraryPathRules {

// One plain file name inside a folder: not empty, no "/", not beginning with "." (so neither "." nor
// ".." nor a hidden name), no NUL.
bool isPlainFileName(std::string_view name);

// A path relative to a library folder: not empty, not beginning with "/", no NUL, and every
// "/"-separated component neither empty, "." nor "..".
bool isRelativeLibraryPath(std::string_view path);

}  // namespace quorvel::LibraryPathRules
