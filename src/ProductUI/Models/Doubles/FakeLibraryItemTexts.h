#pragma once
// Answers an item's stored readings from a dictionary, and records every identifier asked for. Safe to
// call from any thread.
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ProductUI/Models/Detail/LibraryItemTextReading.h"

namespace quorvel {

class FakeLibraryItemTexts final : public LibraryItemTextReading {
 public:
  explicit FakeLibraryItemTexts(std::unordered_map<Uuid, LibraryItemTexts> stored = {}) : stored_(std::move(stored)) {}

  // The stored texts of that item, or none.
  Task<std::optional<LibraryItemTexts>> texts(Uuid of) override;

  // None removes the item's texts.
  void set(std::optional<LibraryItemTexts> texts, const Uuid& forItem);
  std::unordered_map<Uuid, LibraryItemTexts> held() const;
  // Every identifier asked for, answered or not, in order.
  std::vector<Uuid> requests() const;

 private:
  mutable std::mutex lock_;
  std::unordered_map<Uuid, LibraryItemTexts> stored_;
  std::vector<Uuid> asked_;
};

}  // namespace quorvel
