#pragma once
// What the library store did when it took in a file.
#include <optional>

#include "LibraryIndex/Items/LibraryItem.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

struct IngestedFile {
  // The item as the index now lists it.
  LibraryItem item;
  // Another item that held the file's place and was removed.
  std::optional<Uuid> replaced;
  // The file's content no longer matches its saved sidecar: its readings were dropped.
  bool contentChanged = false;

  bool operator==(const IngestedFile&) const = default;
};

}  // namespace quorvel
