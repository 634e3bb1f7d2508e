#pragma once
// Item tags kept in a table in memory, for libraries that are not backed by the user's files.
// Keys are the paths with "." and ".." removed; symbolic links are not resolved, so a file reached
// through a link is another key.
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "LibraryIndex/Items/ItemTagging.h"

namespace quorvel {

class InMemoryItemTags final : public ItemTagging {
 public:
  // With keeps false, every store fails and nothing is stored (a volume that refuses tags).
  explicit InMemoryItemTags(bool keeps = true);

  std::optional<Uuid> itemID(const std::filesystem::path& file) const override;
  bool setItemID(const Uuid& id, const std::filesystem::path& file) override;

 private:
  mutable std::mutex lock_;
  std::map<std::string, Uuid> tags_;
  const bool keeps_;
};

}  // namespace quorvel
