#pragma once
// Folders for scratch files that no other user may look into or tamper with. /tmp is shared by all
// users, so scratch files live in a folder of this user's own instead.
#include <filesystem>

#include "QuorvelCore/Expected.h"

namespace quorvel {

// Makes `folder` (and its missing parents) with mode 0700 when missing. An existing folder must be a
// real folder, not a link, owned by this user; access for others is taken away. Errors are errno
// values: ELOOP for a link, ENOTDIR for something else than a folder, EPERM for another owner.
Expected<void, int> preparePrivateFolder(const std::filesystem::path& folder);

// This product's folder under $XDG_RUNTIME_DIR, else under $XDG_CACHE_HOME, else under ~/.cache.
// Only names it: preparePrivateFolder makes it.
std::filesystem::path userTemporaryFolder();

}  // namespace quorvel
