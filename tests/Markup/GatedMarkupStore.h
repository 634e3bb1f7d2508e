#pragma once
// A store for saver tests: records every save with the identity it was given, can hold saves at a gate
// until the test opens it, can fail the next saves, and can answer an identifier of its own.
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "BlockingGate.h"
#include "Markup/Store/MarkupStoring.h"

namespace quorvel {

class GatedMarkupStore final : public MarkupStoring {
 public:
  struct Save {
    MarkupDocument document;
    std::optional<Uuid> identity;
  };

  void close() { gate_.close(); }
  void open() { gate_.open(); }
  void waitForArrival() { gate_.waitForArrival(); }
  void failNext(MarkupStoreError error) {
    std::lock_guard lock(mutex_);
    failures_.push_back(error);
  }
  void answerWith(std::optional<Uuid> id) {
    std::lock_guard lock(mutex_);
    answer_ = id;
  }
  std::vector<Save> saves() const {
    std::lock_guard lock(mutex_);
    return saves_;
  }

  std::optional<MarkupDocument> document(const std::filesystem::path&) const override { return std::nullopt; }

  Expected<std::optional<Uuid>, MarkupStoreError> save(const MarkupDocument& document, const std::filesystem::path&,
                                                       const std::optional<Uuid>& identity) override {
    gate_.pass();
    std::lock_guard lock(mutex_);
    if (!failures_.empty()) {
      const MarkupStoreError error = failures_.front();
      failures_.pop_front();
      return unexpected(error);
    }
    saves_.push_back({document, identity});
    return answer_ ? answer_ : identity;
  }

 private:
  BlockingGate gate_;
  mutable std::mutex mutex_;
  std::deque<MarkupStoreError> failures_;
  std::optional<Uuid> answer_;
  std::vector<Save> saves_;
};

}  // namespace quorvel
