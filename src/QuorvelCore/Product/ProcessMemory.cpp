#include "QuorvelCore/Product/ProcessMemory.h"

#include <malloc.h>

namespace quorvel::ProcessMemory {
namespace {

// glibc's own starting value: a 1080p picture plane is well above it, a packet or a line of text below.
// Setting it at all is what stops glibc from moving it.
constexpr int largeBlockBytes = 128 * 1024;

}  // namespace

void returnLargeBlocks() { ::mallopt(M_MMAP_THRESHOLD, largeBlockBytes); }

void trimFreePages() { ::malloc_trim(0); }

}  // namespace quorvel::ProcessMemory
