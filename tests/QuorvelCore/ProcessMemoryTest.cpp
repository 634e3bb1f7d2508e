#include "QuorvelCore/Product/ProcessMemory.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>

namespace quorvel {
namespace {

// A picture's buffer freed goes back to the system, also once others of its size were freed: glibc's
// own rule would raise its threshold past that size at the first free and keep every later one.
TEST(ProcessMemoryTest, LargeBlocksStayMappingsOfTheirOwnAfterOthersWereFreed) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers bring an allocator of their own";
#endif
  ProcessMemory::returnLargeBlocks();
  constexpr std::size_t pictureBytes = 1920 * 1080 * 4;
  for (int round = 0; round < 3; ++round) {
    const std::size_t mappedBefore = ::mallinfo2().hblks;
    auto* block = static_cast<volatile char*>(std::malloc(pictureBytes));
    ASSERT_NE(block, nullptr);
    block[0] = 1;
    EXPECT_EQ(::mallinfo2().hblks, mappedBefore + 1) << "round " << round;
    std::free(const_cast<char*>(block));
    EXPECT_EQ(::mallinfo2().hblks, mappedBefore) << "round " << round;
  }
}

}  // namespace
}  // namespace quorvel
