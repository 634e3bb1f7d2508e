/*
 * Plays the part of the audio device and calls the input callback by hand with made-up buffers and
 * time stamps. Accepted frames land in the sample ring, a mark describing the cycle lands in the
 * mark ring, and counters in the shared context record calls, gaps, drops and overloads. The tests
 * then read the rings and counters back. Several also require that the callback allocated no
 * memory.
 */
#include "Capture/IOContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "AllocationTrap.h"

namespace quorvel {
namespace {

using Flag = TimelineMark::Flag;

// A device with a 2-channel interleaved tap in its second input buffer; the first holds another stream.
class IOContextTest : public ::testing::Test {
 protected:
  static constexpr std::int64_t channels = 2;

  // A frame is 2 channels of 4-byte floats, hence the factor 8 in the byte sizes below. The final
  // 1 is the index of the tap's buffer in the list. Both ring sizes are parameters so that a
  // derived fixture can make them overflow.
  explicit IOContextTest(std::int64_t ringFrames = 4096, std::int64_t markCapacity = 64)
      : context(std::make_shared<SPSCRingBuffer>(ringFrames, channels), std::make_shared<SPSCMarkRing>(markCapacity),
                channels * 4, true, 1) {}

  // One cycle whose frames are numbered on from those sent before; without a sample time the stamp
  // says so.
  void cycle(std::uint32_t byteSize, std::optional<double> sampleTime, std::uint32_t bufferCount = 2,
             bool withData = true) {
    const std::size_t frames = byteSize / (channels * 4);
    // Keeps at least one sample so that the data pointer is not null when the size is under a
    // frame; that case then tests the size alone.
    samples.assign(std::max<std::size_t>(frames * channels, 1), 0.0F);
    for (std::size_t frame = 0; frame < frames; ++frame) {
      for (std::int64_t channel = 0; channel < channels; ++channel) {
        samples[frame * channels + static_cast<std::size_t>(channel)] = static_cast<float>(nextFrame + frame);
      }
    }
    // Advances even when the ring refuses the frames, so a drop shows up as a jump in the sample
    // values read later.
    nextFrame += frames;
    buffers[0] = InputBuffer{1, 64, other};
    buffers[1] = InputBuffer{channels, byteSize, withData ? samples.data() : nullptr};
    InputTimeStamp stamp{InputTimeStamp::hostTimeValid, 1000 + calls++, 0};
    if (sampleTime) {
      stamp.flags |= InputTimeStamp::sampleTimeValid;
      stamp.sampleTime = *sampleTime;
    }
    // Armed after the vector has been filled, so the fixture's own allocations are not counted as
    // the callback's.
    const AllocationTrap::Armed trap;
    captureInput(InputBufferList{bufferCount, buffers}, stamp, context);
    allocations += trap.allocations();
  }

  // Reading removes the marks from the ring, so a second call returns just those written since.
  std::vector<TimelineMark> marks() { return context.marks().read(1000); }

  IOContext context;
  std::vector<float> samples;
  float other[16] = {};
  InputBuffer buffers[2];
  std::size_t nextFrame = 0;
  std::uint64_t calls = 0;
  std::int64_t allocations = 0;
};

TEST_F(IOContextTest, UnusableBuffersOnlyCountTheCall) {
  cycle(8 * 480, 0.0, 1);         // the tap's buffer is beyond the list
  cycle(7, 0.0);                  // less than a frame
  cycle(8 * 480, 0.0, 2, false);  // no samples
  EXPECT_EQ(context.callbackCount.loadRelaxed(), 3U);
  EXPECT_EQ(context.framesCaptured.loadRelaxed(), 0U);
  EXPECT_TRUE(marks().empty());
  EXPECT_EQ(context.ring().availableFrames(), 0);
  EXPECT_EQ(allocations, 0);
}

TEST_F(IOContextTest, GapsAreCountedBeyondHalfAFrameAndFlagTheirMark) {
  cycle(8 * 480, 0.0);
  cycle(8 * 480, 480.4);         // within tolerance
  cycle(8 * 480, 960.4 + 0.6);   // one frame late
  cycle(8 * 480, std::nullopt);  // no sample time: not observed
  cycle(8 * 480 + 5, 1431.0);    // ten frames early against 1441; the odd bytes are not a frame
  // The expected times are 480, 960.4 and 1441. The differences are 0.4, which is ignored, then
  // 0.6, which rounds to 1 frame, and finally 10 frames early. Early and late both add their size:
  // 1 + 10 = 11. The cycle without a sample time does not move the expectation on from 1441.
  EXPECT_EQ(context.discontinuityCount.loadRelaxed(), 2U);
  EXPECT_EQ(context.totalGapFrames.loadRelaxed(), 11U);
  const auto read = marks();
  ASSERT_EQ(read.size(), 5U);
  const std::uint32_t carried[] = {0, 0, Flag::afterDiscontinuity, 0, Flag::afterDiscontinuity};
  for (std::size_t index = 0; index < read.size(); ++index) {
    EXPECT_EQ(read[index].flags & Flag::carried, carried[index]) << index;
    // Gaps in device time do not move the file position, which advances by the 480 accepted frames
    // per cycle.
    EXPECT_EQ(read[index].fileFrame, static_cast<std::int64_t>(index) * 480) << index;
    EXPECT_EQ(read[index].frameCount, 480U);
  }
  // The unstamped cycle continues from its predecessor.
  EXPECT_EQ(read[3].sampleTime, 1441.0);
  EXPECT_EQ(read[3].flags & Flag::sampleTimeValid, 0U);
  EXPECT_EQ(context.framesCaptured.loadRelaxed(), 2400U);
  EXPECT_EQ(allocations, 0);
}

TEST_F(IOContextTest, ANotANumberSampleTimeStartsTheFollowingAfresh) {
  cycle(8 * 480, 0.0);
  cycle(8 * 480, std::nan(""));
  cycle(8 * 480, 123456.0);
  // 123456 is far from the 480 that the first cycle led to, yet no gap is counted. A NaN discards
  // the expectation, whereas a missing time keeps it.
  EXPECT_EQ(context.discontinuityCount.loadRelaxed(), 0U);
  EXPECT_EQ(marks()[1].flags & Flag::sampleTimeValid, 0U);
}

class FullRingTest : public IOContextTest {
 protected:
  // Room for 1024 frames and two marks, so that both rings fill within three cycles.
  FullRingTest() : IOContextTest(1024, 2) {}
};

TEST_F(FullRingTest, FileFramesCountOnlyAcceptedFramesAndTheNextMarkTellsOfTheDrop) {
  cycle(8 * 1000, 0.0);
  cycle(8 * 480, 1000.0);  // 24 frames fit
  cycle(8 * 480, 1480.0);  // none fit; the mark ring is full too
  EXPECT_EQ(context.framesAccepted.loadRelaxed(), 1024U);
  EXPECT_EQ(context.ring().droppedFrames(), 456U + 480U);
  const auto first = marks();
  ASSERT_EQ(first.size(), 2U);
  EXPECT_EQ(first[1].fileFrame, 1000);
  // This cycle lost 456 of its own frames, but the flag speaks of a loss before a mark, so it
  // appears on a later one.
  EXPECT_EQ(first[1].flags & Flag::afterDrop, 0U);
  std::vector<float> drained(1024 * channels);
  // Both rings are emptied before the next cycle, so that its frames and its mark are accepted.
  ASSERT_EQ(context.ring().read(drained.data(), 1024), 1024);
  EXPECT_EQ(drained.back(), 1023.0F);
  cycle(8 * 480, 1960.0);
  const auto next = marks();
  ASSERT_EQ(next.size(), 1U);
  EXPECT_EQ(next[0].fileFrame, 1024);
  EXPECT_EQ(next[0].flags & Flag::afterDrop, Flag::afterDrop);
  std::vector<float> after(480 * channels);
  ASSERT_EQ(context.ring().read(after.data(), 480), 480);
  // The sample values kept counting through the drops, 1000 + 480 + 480 = 1960, while the file
  // position went on from 1024.
  EXPECT_EQ(after.front(), 1960.0F);
  // Captured frames include the dropped ones: 1000 + 3 * 480 = 2440.
  EXPECT_EQ(context.framesCaptured.loadRelaxed(), 2440U);
  EXPECT_EQ(context.marks().droppedMarks(), 1U);
  EXPECT_EQ(allocations, 0);
}

TEST_F(IOContextTest, OverloadsAreCountedThroughTheHandleAlone) {
  for (int count = 0; count < 3; ++count) countOverload(context.overloadHandle());
  // A null handle must be ignored and leave the count at 3.
  countOverload(nullptr);
  EXPECT_EQ(context.overloadCount.loadRelaxed(), 3U);
  EXPECT_EQ(context.callbackCount.loadRelaxed(), 0U);
}

// Guards the zero-allocation checks above, which would pass without meaning if the trap counted
// nothing.
TEST(IOContextLayoutTest, TheAllocationTrapSeesAnAllocation) {
  if (!AllocationTrap::available) GTEST_SKIP() << "the sanitizer owns the allocator";
  const AllocationTrap::Armed trap;
  const auto allocated = std::make_unique<std::int64_t>(1);
  EXPECT_EQ(trap.allocations(), 1);
}

TEST(IOContextLayoutTest, RaisesFrameSizeAndFirstBuffer) {
  // Arguments below the usable range are raised to its lower end: 0 bytes per frame become 1, and
  // first buffer -3 becomes 0.
  const IOContext context(std::make_shared<SPSCRingBuffer>(16, 1), std::make_shared<SPSCMarkRing>(4), 0, false, -3);
  EXPECT_EQ(context.bytesPerFrame(), 1);
  EXPECT_EQ(context.firstBuffer(), 0);
}

}  // namespace
}  // namespace quorvel
