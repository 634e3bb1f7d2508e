#pragma once
// A value that is only reached under its mutex. `withLock(fn)` calls fn with the value and gives fn's
// result by value, so no reference to the guarded value leaves the lock. fn must not call out to code
// that could take the same lock, nor resume anyone.
#include <mutex>
#include <type_traits>
#include <utility>

namespace quorvel {

template <class T>
class Locked {
 public:
  template <class... Args>
  explicit Locked(Args&&... args) : value_(std::forward<Args>(args)...) {}

  template <class F>
  auto withLock(F&& fn) -> std::decay_t<std::invoke_result_t<F&&, T&>> {
    std::lock_guard lock(mutex_);
    return std::forward<F>(fn)(value_);
  }

  template <class F>
  auto withLock(F&& fn) const -> std::decay_t<std::invoke_result_t<F&&, const T&>> {
    std::lock_guard lock(mutex_);
    return std::forward<F>(fn)(value_);
  }

 private:
  mutable std::mutex mutex_;
  T value_;
};

}  // namespace quorvel
