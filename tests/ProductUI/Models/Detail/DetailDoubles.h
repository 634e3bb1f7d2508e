#pragma once
// Test-only stand-ins for the detail models' services: a clipboard that records what it is given, and
// a text reader whose answers the test hands out one by one, in any order.
#include <cstddef>
#include <optional>
#include <vector>

#include "ProductUI/Models/Detail/LibraryItemTextReading.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Desktop/PasteboardWriting.h"

namespace quorvel::samples {

class CollectingPasteboard final : public PasteboardWriting {
 public:
  bool write(const std::vector<PasteboardItem>& items) override {
    if (accepts) written.push_back(items);
    return accepts;
  }

  bool accepts = true;
  std::vector<std::vector<PasteboardItem>> written;
};

class HeldTextReader final : public LibraryItemTextReading {
 public:
  Task<std::optional<LibraryItemTexts>> texts(Uuid of) override {
    asked.push_back(of);
    co_return co_await withContinuation<std::optional<LibraryItemTexts>>(
        [this](Continuation<std::optional<LibraryItemTexts>> answer) { held.push_back(answer); });
  }

  // Answers the call made `call`-th (from 0).
  void answer(std::size_t call, std::optional<LibraryItemTexts> texts) { held.at(call).resume(std::move(texts)); }

  std::vector<Uuid> asked;
  std::vector<Continuation<std::optional<LibraryItemTexts>>> held;
};

}  // namespace quorvel::samples
