#pragma once
// A store for saver tests: records every save with the identity it was given, can hold saves at a gate
// until the test opens it, can fail the next saves, and can answer an identifier of its own.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "Markup/Store/MarkupStoring.h"

namespace quorvel {

class GatedMarkupStore final : public MarkupStoring {
 public:
  struct Save {
    MarkupDocument document;
    std::optional<Uuid> identity;
  };

  void close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  // Blocks until a save waits at the closed gate.
  void waitForArrival() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_ > 0; });
  }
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
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
    --waiting_;
    if (!failures_.empty()) {
      const MarkupStoreError error = failures_.front();
      failures_.pop_front();
      return unexpected(error);
    }
    saves_.push_back({document, identity});
    return answer_ ? answer_ : identity;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  int waiting_ = 0;
  std::deque<MarkupStoreError> failures_;
  std::optional<Uuid> answer_;
  std::vector<Save> saves_;
};

}  // namespace quorvel
