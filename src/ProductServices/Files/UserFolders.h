#pragma once
// The person's standard folders, looked up the one way every live service uses: the XDG user folders
// (Pictures, Videos) and the per-user data folder, each falling back to its usual place in the home
// folder when the desktop names none.
#include <filesystem>

#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel::UserFolders {

std::filesystem::path pictures();
// The XDG Videos folder, where recordings and movie exports go.
std::filesystem::path movies();
// The product's own folder under the per-user data folder (~/.local/share/<name>).
std::filesystem::path applicationSupport(const ProductIdentity& identity);

}  // namespace quorvel::UserFolders
