/*
 * Allocates the counters' zeroed memory on a line boundary and pairs it with the matching release.
 */
#include "RealtimeAudio/CounterBlock.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace quorvel {

CounterBlock::CounterBlock() {
  // aligned_alloc wants a multiple of the alignment: 4 × 128 = 512 bytes.
  constexpr std::size_t size = lineSize * counterCount;
  auto* memory = static_cast<std::byte*>(std::aligned_alloc(lineSize, size));
  if (memory == nullptr) throw std::bad_alloc();
  std::memset(memory, 0, size);
  memory_.reset(memory);
}

void CounterBlock::Free::operator()(std::byte* memory) const noexcept { std::free(memory); }

}  // namespace quorvel
