#pragma once
// The four counters of a ring, each alone on a 128-byte line so that the producer's and the
// consumer's indices never share a cache line. Allocated zeroed once, before the ring is shared.
#include <cstddef>
#include <memory>

namespace quorvel {

class CounterBlock {
 public:
  static constexpr std::size_t lineSize = 128;
  static constexpr std::size_t counterCount = 4;

  CounterBlock();

  // The memory of counter 0 … 3, for the ring's AtomicUInt64 views.
  void* cell(std::size_t index) const { return memory_.get() + index * lineSize; }

 private:
  struct Free {
    void operator()(std::byte* memory) const noexcept;
  };
  std::unique_ptr<std::byte, Free> memory_;
};

}  // namespace quorvel
