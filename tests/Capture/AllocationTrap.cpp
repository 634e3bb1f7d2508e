/*
 * Replaces the program's global operator new and delete so that allocations pass a check of two
 * thread-local variables. An Armed object zeroes the count and raises the flag, and its destructor
 * lowers the flag again. The array and nothrow forms lead down to the two that count, plain and
 * aligned, so one request adds one. Both take memory from the C heap, which is why the deletes can
 * hand it to std::free.
 */
#include "AllocationTrap.h"

#include <cstdlib>
#include <new>

namespace {

// Per thread, so other threads' allocations neither count nor need a lock.
thread_local bool armed = false;
thread_local std::int64_t counted = 0;

}  // namespace

namespace quorvel::AllocationTrap {

Armed::Armed() {
  // One trap at a time on a thread: a second would restart the count here, and its destructor
  // would disarm the first.
  counted = 0;
  armed = true;
}

Armed::~Armed() { armed = false; }

std::int64_t Armed::allocations() const { return counted; }

}  // namespace quorvel::AllocationTrap

#if defined(__SANITIZE_THREAD__)
const bool quorvel::AllocationTrap::available = false;
#else
const bool quorvel::AllocationTrap::available = true;

void* operator new(std::size_t size) {
  if (armed) ++counted;
  // malloc(0) may return null, which would look like exhausted memory, so an empty request asks
  // for one byte.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void* operator new(std::size_t size, std::align_val_t alignment) {
  if (armed) ++counted;
  const auto align = static_cast<std::size_t>(alignment);
  // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64
  // become 163 / 64 * 64 = 128.
  if (void* memory = std::aligned_alloc(align, (size + align - 1) / align * align)) return memory;
  throw std::bad_alloc();
}

// The other forms too: one left out would allocate through the runtime's own operator new, and the
// deletes here would then free that memory, which AddressSanitizer reports as a mismatch
// (std::stable_sort's buffer comes from the nothrow form).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    // Counting is left to the throwing form; counting here too would record one request twice.
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
  return ::operator new(size, nothrow);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& nothrow) noexcept {
  return ::operator new(size, alignment, nothrow);
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
#endif
