#pragma once
// Counts operator new calls (every form: plain, aligned, array, nothrow) made on the current thread while
// a trap is armed, to prove that the real-time path allocates nothing. ThreadSanitizer supplies its own
// allocator, so there the trap cannot be set and `available` is false.
#include <cstdint>

namespace quorvel::AllocationTrap {

extern const bool available;

class Armed {
 public:
  Armed();
  ~Armed();
  Armed(const Armed&) = delete;
  Armed& operator=(const Armed&) = delete;
  // Allocations on this thread since the trap was armed.
  std::int64_t allocations() const;
};

}  // namespace quorvel::AllocationTrap
