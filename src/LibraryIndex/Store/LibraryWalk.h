#pragma once
// Everything that lies in the two library folders, as the store compares it with its index. The walk
// never follows a link, skips hidden entries (names beginning with ".") with everything below them,
// takes a series folder as one item without entering it, and goes on past every entry or folder it
// cannot read: a folder that cannot be read simply yields fewer files.
#include <optional>
#include <string>
#include <vector>

#include "LibraryIndex/Items/FoundFile.h"
#include "LibraryIndex/Items/LibraryFolders.h"

namespace quorvel::LibraryWalk {

// Folders nested deeper than this below a library root are not entered.
inline constexpr int maximumDepth = 256;

// Pictures first, then movies; each folder's files in ascending order of their relative path.
std::vector<FoundFile> walkFolders(const LibraryFolders& folders, const std::optional<std::string>& seriesManifestName);

}  // namespace quorvel::LibraryWalk
