#pragma once
// A view of one 64-bit atomic cell in memory that somebody else owns, with just the orders the
// real-time path needs. Copies address the same cell; the cell must outlive them. Cells that two
// threads share sit alone on a 128-byte line (see CounterBlock).
#include <atomic>
#include <cstdint>

namespace quorvel {

class AtomicUInt64 {
 public:
  // Writes `initialValue` with a plain store: call it before the cell is shared.
  AtomicUInt64(void* address, std::uint64_t initialValue) : cell_(static_cast<std::uint64_t*>(address)) {
    *cell_ = initialValue;
  }

  std::uint64_t loadRelaxed() const noexcept { return ref().load(std::memory_order_relaxed); }
  std::uint64_t loadAcquire() const noexcept { return ref().load(std::memory_order_acquire); }
  void storeRelaxed(std::uint64_t value) const noexcept { ref().store(value, std::memory_order_relaxed); }
  void storeRelease(std::uint64_t value) const noexcept { ref().store(value, std::memory_order_release); }
  // Wraps modulo 2^64; gives the value before the addition.
  std::uint64_t fetchAddRelaxed(std::uint64_t amount) const noexcept {
    return ref().fetch_add(amount, std::memory_order_relaxed);
  }

 private:
  static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free);

  std::atomic_ref<std::uint64_t> ref() const noexcept { return std::atomic_ref<std::uint64_t>(*cell_); }

  std::uint64_t* cell_;
};

}  // namespace quorvel
