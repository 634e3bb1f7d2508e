/*
 * Remembers which item id belongs to which file path, in a mutex-guarded table that both methods
 * key through keyOf.
 */
#include "LibraryIndex/Doubles/InMemoryItemTags.h"

namespace quorvel {

namespace {

// Purely textual: "/a/./b/../c" becomes "/a/c", and the file need not exist.
std::string keyOf(const std::filesystem::path& file) { return file.lexically_normal().string(); }

}  // namespace

InMemoryItemTags::InMemoryItemTags(bool keeps) : keeps_(keeps) {}

std::optional<Uuid> InMemoryItemTags::itemID(const std::filesystem::path& file) const {
  const std::string key = keyOf(file);
  const std::lock_guard guard(lock_);
  const auto found = tags_.find(key);
  if (found == tags_.end()) return std::nullopt;
  return found->second;
}

bool InMemoryItemTags::setItemID(const Uuid& id, const std::filesystem::path& file) {
  if (!keeps_) return false;
  std::string key = keyOf(file);
  const std::lock_guard guard(lock_);
  // Tagging a file again replaces its earlier id.
  tags_.insert_or_assign(std::move(key), id);
  return true;
}

}  // namespace quorvel
