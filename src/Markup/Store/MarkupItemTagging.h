#pragma once
// The library item identifier a picture file carries. Callable from any thread.
#include <filesystem>
#include <optional>

#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

class MarkupItemTagging {
 public:
  virtual ~MarkupItemTagging() = default;

  virtual std::optional<Uuid> itemID(const std::filesystem::path& file) const = 0;
  // True when stored; an identifier the file already carries is never replaced.
  virtual bool setItemID(const Uuid& id, const std::filesystem::path& file) = 0;
};

}  // namespace quorvel
