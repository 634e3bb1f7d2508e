/*
 * Checks how the free bytes for a path are found: the volume is asked about the path itself and,
 * while that does not exist, about one parent after another. Two tests use the fault-injecting
 * calls, whose record shows which paths were asked, and the third uses fixed figures to check the
 * multiplication and its upper limit.
 */
#include "Library/FreeSpace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <limits>
#include <vector>

#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;
using Kind = FileSystemCallKind;

// Answers fixed volume figures, so that the arithmetic can be checked against known values.
class FixedVolume final : public FaultInjectingFileSystemCalls {
 public:
  FixedVolume(fsblkcnt_t availableBlocks, unsigned long fragmentSize) {
    statistics_.f_bavail = availableBlocks;
    statistics_.f_frsize = fragmentSize;
    statistics_.f_bsize = 1;  // the preferred transfer size, which must not be mistaken for the block size
  }
  Expected<struct statvfs, int> volumeStatistics(const fs::path&) const override { return statistics_; }

 private:
  struct statvfs statistics_ {};
};

// Keeps the order of the questions and any repeats, so a test can follow the climb step by step.
std::vector<fs::path> askedPaths(const FaultInjectingFileSystemCalls& calls) {
  std::vector<fs::path> paths;
  for (const auto& call : calls.calls()) {
    if (call.kind == Kind::volumeStatistics) paths.push_back(call.path);
  }
  return paths;
}

TEST(FreeSpaceTest, APathNotMadeYetAnswersForItsNearestExistingFolder) {
  TemporaryFolder folder;
  FaultInjectingFileSystemCalls calls;

  const auto free = FreeSpace::availableBytes(folder / "not" / "made" / "yet/", calls);

  ASSERT_TRUE(free);
  EXPECT_GT(*free, 0);
  // The trailing slash is gone from the first question; otherwise the climb would ask about the
  // same folder twice.
  EXPECT_EQ(askedPaths(calls), (std::vector<fs::path>{folder / "not" / "made" / "yet", folder / "not" / "made",
                                                      folder / "not", folder.path()}));
}

TEST(FreeSpaceTest, OtherFailuresAnswerNothing) {
  TemporaryFolder folder;
  FaultInjectingFileSystemCalls calls;
  // Only a missing path leads to the parent. A refusal ends the search at once with no answer.
  calls.failNext(Kind::volumeStatistics, EACCES);
  EXPECT_EQ(FreeSpace::availableBytes(folder.path(), calls), std::nullopt);

  // With each level reported missing, the climb must stop at the root instead of asking for its
  // parent forever.
  calls.failWhen(Kind::volumeStatistics, ENOENT);
  EXPECT_EQ(FreeSpace::availableBytes(folder / "a", calls), std::nullopt);
  EXPECT_EQ(askedPaths(calls).back(), fs::path("/"));
}

TEST(FreeSpaceTest, CountsFragmentsAndCapsAtTheLargestSignedCount) {
  constexpr auto largest = std::numeric_limits<std::int64_t>::max();
  struct Case {
    fsblkcnt_t blocks;
    unsigned long size;
    std::int64_t expected;
  };
  // The largest signed count is 2^63 - 1, so 2^51 blocks of 4096 bytes are one byte too many and
  // are capped, while one block fewer gives 2^63 - 4096 and is exact.
  const std::vector<Case> cases = {
      {1000, 4096, 4096000},
      {0, 4096, 0},
      {std::numeric_limits<fsblkcnt_t>::max(), 1, largest},
      {static_cast<fsblkcnt_t>(largest / 4096) + 1, 4096, largest},
      {static_cast<fsblkcnt_t>(largest / 4096), 4096, largest / 4096 * 4096},
  };
  for (const auto& testCase : cases) {
    FixedVolume volume(testCase.blocks, testCase.size);
    EXPECT_EQ(FreeSpace::availableBytes("/", volume), testCase.expected) << testCase.blocks << " x " << testCase.size;
  }
}

}  // namespace
}  // namespace quorvel
