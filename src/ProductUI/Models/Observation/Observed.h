#pragma once
// One observable field of a model, with observers of its own: a view that follows one field is not
// told of changes to the others.
#include <utility>

#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

template <class T>
class Observed {
 public:
  Observed() = default;
  explicit Observed(T value) : value_(std::move(value)) {}

  const T& get() const { return value_; }
  Observers::Token observe(Observers::Callback callback) { return observers_.add(std::move(callback)); }

  // Stores the value and tells the observers, only when it differs from the stored one. True when it did.
  bool set(T&& value) {
    if (value == value_) return false;
    value_ = std::move(value);
    observers_.notify();
    return true;
  }
  bool set(const T& value) { return set(T(value)); }

  // Stores the value and tells the observers whether it changed or not.
  void reassign(T value) {
    value_ = std::move(value);
    observers_.notify();
  }

 private:
  T value_{};
  Observers observers_;
};

}  // namespace quorvel
