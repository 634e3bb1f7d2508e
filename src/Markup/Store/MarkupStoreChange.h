#pragma once
// What the rest of the application hears after a markup document was stored.
#include <filesystem>
#include <optional>

#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

struct MarkupStoreChange {
  std::filesystem::path picture;
  std::optional<Uuid> itemID;
  // A crop or at least one annotation.
  bool hasMarkup = false;

  bool operator==(const MarkupStoreChange&) const = default;
};

}  // namespace quorvel
