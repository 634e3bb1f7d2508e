#pragma once
// A sidecar as the library store read it, with the library folder whose sidecar folder holds it.
#include "LibraryIndex/Items/LibraryFolder.h"
#include "LibraryIndex/Sidecars/LibrarySidecar.h"

namespace quorvel {

struct StoredSidecar {
  LibrarySidecar sidecar;
  LibraryFolder folder = LibraryFolder::pictures;

  bool operator==(const StoredSidecar&) const = default;
};

}  // namespace quorvel
