/*
 * Looks texts up in a map and logs each lookup, with one mutex guarding both.
 */
#include "ProductUI/Models/Doubles/FakeLibraryItemTexts.h"

namespace quorvel {

Task<std::optional<LibraryItemTexts>> FakeLibraryItemTexts::texts(Uuid of) {
  std::lock_guard guard(lock_);
  asked_.push_back(of);
  const auto found = stored_.find(of);
  co_return found == stored_.end() ? std::nullopt : std::optional<LibraryItemTexts>(found->second);
}

// Replaces texts already held for the item; removing an item without any does nothing.
void FakeLibraryItemTexts::set(std::optional<LibraryItemTexts> texts, const Uuid& forItem) {
  std::lock_guard guard(lock_);
  if (texts) {
    stored_.insert_or_assign(forItem, std::move(*texts));
  } else {
    stored_.erase(forItem);
  }
}

// Returns a copy made under the lock, so later changes do not show in it.
std::unordered_map<Uuid, LibraryItemTexts> FakeLibraryItemTexts::held() const {
  std::lock_guard guard(lock_);
  return stored_;
}

std::vector<Uuid> FakeLibraryItemTexts::requests() const {
  std::lock_guard guard(lock_);
  return asked_;
}

}  // namespace quorvel
