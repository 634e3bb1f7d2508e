#pragma once
// What one store operation changed, as lists of item identifiers, each in the order its entries were
// made. Copied into every change stream of the store.
#include <vector>

#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

struct LibraryChanges {
  // Items that became listed.
  std::vector<Uuid> added = {};
  // Items that are no longer listed.
  std::vector<Uuid> removed = {};
  // Items whose file now lies at another place.
  std::vector<Uuid> moved = {};
  // Items whose row or sidecar changed in place.
  std::vector<Uuid> updated = {};

  bool isEmpty() const { return added.empty() && removed.empty() && moved.empty() && updated.empty(); }

  // Order counts: the same identifiers in another order are another value.
  bool operator==(const LibraryChanges&) const = default;
};

}  // namespace quorvel
