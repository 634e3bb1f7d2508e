/*
 * Exercises a bounded queue of timing marks between one producer and one consumer. A write to a
 * full ring is refused and counted, and what its flags said is handed on to the next mark that
 * fits. Stamps lacking a usable time get a substitute, with sample times continued from the
 * previous mark. The threaded test then checks that stored and dropped marks add up.
 */
#include "RealtimeAudio/SPSCMarkRing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace quorvel {
namespace {

using Flag = SPSCMarkRing::Flag;

TEST(SPSCMarkRingTest, CapacityHoldsAtLeastTwoMarks) {
  EXPECT_EQ(SPSCMarkRing(0).capacity(), 2);
  EXPECT_EQ(SPSCMarkRing(2).capacity(), 2);
  EXPECT_EQ(SPSCMarkRing(1000).capacity(), 1024);
}

TEST(SPSCMarkRingTest, CarriedFlagsReachExactlyTheNextStoredMark) {
  SPSCMarkRing ring(2);
  EXPECT_TRUE(ring.write(1, 0, 0, 10, Flag::hostTimeValid));
  EXPECT_TRUE(ring.write(2, 10, 10, 10, Flag::hostTimeValid));
  // Both slots are taken, so this write and the next are refused. Their flags must not vanish with
  // them, or the consumer would never learn of the break.
  EXPECT_FALSE(ring.write(3, 20, 20, 10, Flag::hostTimeValid | Flag::afterDiscontinuity));
  EXPECT_FALSE(ring.write(4, 30, 30, 10, Flag::afterDrop));
  EXPECT_EQ(ring.droppedMarks(), 2U);
  EXPECT_EQ(ring.read(10).size(), 2U);

  EXPECT_TRUE(ring.write(5, 40, 40, 10, Flag::hostTimeValid));
  EXPECT_TRUE(ring.write(6, 50, 50, 10, Flag::hostTimeValid));
  const std::vector<SPSCMarkRing::Mark> marks = ring.read(10);
  ASSERT_EQ(marks.size(), 2U);
  // Mark 5 was written with hostTimeValid alone and gains the carried flags; mark 6 does not,
  // because they are handed over once.
  EXPECT_EQ(marks[0], (SPSCMarkRing::Mark{5, 40, 40, 10, Flag::hostTimeValid | Flag::carried}));
  EXPECT_EQ(marks[1].flags, Flag::hostTimeValid);
  EXPECT_EQ(ring.read(10).size(), 0U);
}

TEST(SPSCMarkRingTest, StampsWithoutTimesFallBackAndContinue) {
  SPSCMarkRing ring(8);
  const InputTimeStamp neither{};
  // The caller claims a valid host time that the stamp lacks. The ring judges validity from the
  // stamp, so that claim and the bit 64 are gone from the result, while afterDrop is kept.
  const SPSCMarkRing::Mark first = ring.write(neither, 0, 512, Flag::hostTimeValid | Flag::afterDrop | 64);
  EXPECT_EQ(first.flags, Flag::hostTimeFallback | Flag::afterDrop);
  EXPECT_GT(first.hostTime, 0U);
  EXPECT_EQ(first.sampleTime, 0);
  EXPECT_EQ(ring.hostTimeFallbackCount(), 1U);
  // The synthetic time is the previous sample time plus its frames: 0 + 512 = 512.
  EXPECT_EQ(ring.write(neither, 512, 512, 0).sampleTime, 512);

  const InputTimeStamp both{InputTimeStamp::hostTimeValid | InputTimeStamp::sampleTimeValid, 99, 5000};
  EXPECT_EQ(ring.write(both, 1024, 256, 0), (SPSCMarkRing::Mark{99, 5000, 1024, 256, 3}));
  // A sample time that is not finite is no sample time: the synthetic one continues.
  const InputTimeStamp notFinite{InputTimeStamp::hostTimeValid | InputTimeStamp::sampleTimeValid, 100,
                                 std::numeric_limits<double>::quiet_NaN()};
  const SPSCMarkRing::Mark continued = ring.write(notFinite, 1280, -4, 0);
  // The last mark began at 5000 and held 256 frames, so the continuation is 5256. The host time of
  // 100 is still used, which is why the fallback count stays at 2.
  EXPECT_EQ(continued.sampleTime, 5256);
  EXPECT_EQ(continued.flags, Flag::hostTimeValid);
  // A negative frame count is stored as zero.
  EXPECT_EQ(continued.frameCount, 0U);
  EXPECT_EQ(ring.hostTimeFallbackCount(), 2U);
  EXPECT_EQ(ring.availableMarks(), 4);
}

TEST(SPSCMarkRingTest, ConsumerThreadSeesEveryStoredMarkInOrder) {
  SPSCMarkRing ring(64);
  constexpr std::uint64_t count = 20000;
  // Filled by the producer thread alone and read after the join, so it needs no lock.
  std::vector<std::uint64_t> stored;
  std::thread producer([&] {
    for (std::uint64_t index = 0; index < count; ++index) {
      if (ring.write(index, static_cast<double>(index), 0, 1, 0)) stored.push_back(index);
    }
  });
  std::vector<std::uint64_t> received;
  SPSCMarkRing::Mark marks[16];
  // Each index ends up either received or dropped, so the loop goes on until the two add up to
  // count and no mark is waiting.
  while (received.size() + ring.droppedMarks() < count || ring.availableMarks() > 0) {
    const std::int64_t read = ring.read(marks, 16);
    for (std::int64_t index = 0; index < read; ++index) received.push_back(marks[index].hostTime);
  }
  producer.join();
  EXPECT_EQ(received, stored);
  EXPECT_EQ(received.size() + ring.droppedMarks(), count);
}

}  // namespace
}  // namespace quorvel
