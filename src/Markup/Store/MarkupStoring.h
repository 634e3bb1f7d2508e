#pragma once
// Where markup documents are kept, one per picture. Synchronous: the saver calls it on its own queue,
// the flattener on its own executor.
#include <filesystem>
#include <optional>

#include "Markup/Document/MarkupDocument.h"
#include "Markup/Store/MarkupStoreError.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

class MarkupStoring {
 public:
  virtual ~MarkupStoring() = default;

  // None when the picture has no readable document.
  virtual std::optional<MarkupDocument> document(const std::filesystem::path& picture) const = 0;
  // The library item identifier the picture carries; a store that files by name knows none.
  virtual std::optional<Uuid> identity(const std::filesystem::path&) const { return std::nullopt; }
  // Stores the document (an empty one removes the markup) and gives the item identifier it is now
  // filed under, none when filed by name.
  virtual Expected<std::optional<Uuid>, MarkupStoreError> save(const MarkupDocument& document,
                                                               const std::filesystem::path& picture,
                                                               const std::optional<Uuid>& identity) = 0;
};

}  // namespace quorvel
