/*
 * Maps standardized paths to identifiers under one mutex; the first identifier given to a file
 * stays.
 */
#include "Markup/Doubles/InMemoryMarkupTags.h"

#include "Library/StandardizedPath.h"

namespace quorvel {

std::optional<Uuid> InMemoryMarkupTags::itemID(const std::filesystem::path& file) const {
  std::lock_guard lock(lock_);
  const auto found = tags_.find(standardizedPath(file));
  if (found == tags_.end()) return std::nullopt;
  return found->second;
}

bool InMemoryMarkupTags::setItemID(const Uuid& id, const std::filesystem::path& file) {
  std::lock_guard lock(lock_);
  if (!keeps_) return false;
  // An existing entry is left alone, so a second tag answers false, even with the same identifier.
  return tags_.try_emplace(standardizedPath(file), id).second;
}

}  // namespace quorvel
