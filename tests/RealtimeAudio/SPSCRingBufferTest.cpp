/*
 * Checks a ring of interleaved float frames shared by one producer and one consumer. Ramps serve
 * as the signal, so a lost, repeated or reordered sample shows up as a wrong value. A full ring
 * keeps its contents and refuses the end of the new block, and both the refused frames and the
 * short writes are counted. Buffer lists of another channel layout are fitted to the ring on the
 * way in, and the last test runs both sides at once.
 */
#include "RealtimeAudio/SPSCRingBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace quorvel {
namespace {

// Each sample equals its position in the interleaved stream, so adjoining ramps join without a
// seam: ramp(0, 4, 2) followed by ramp(4, 4, 2) equals ramp(0, 8, 2).
std::vector<float> ramp(std::int64_t from, std::int64_t frames, std::int64_t channels) {
  std::vector<float> samples;
  for (std::int64_t frame = from; frame < from + frames; ++frame) {
    for (std::int64_t channel = 0; channel < channels; ++channel) {
      samples.push_back(static_cast<float>(frame * channels + channel));
    }
  }
  return samples;
}

TEST(SPSCRingBufferTest, CapacityRoundsUpToAPowerOfTwo) {
  const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {{-5, 1},      {0, 1},       {1, 1},      {3, 4},
                                                                    {1000, 1024}, {4096, 4096}, {4097, 8192}};
  for (const auto& [request, capacity] : cases) {
    EXPECT_EQ(SPSCRingBuffer(request, 2).capacityFrames(), capacity) << request;
  }
  // A request for zero channels is raised to one.
  EXPECT_EQ(SPSCRingBuffer(8, 0).channelCount(), 1);
}

TEST(SPSCRingBufferTest, AFullRingKeepsWhatItHoldsAndCountsTheRefusedTail) {
  SPSCRingBuffer ring(8, 2);
  EXPECT_EQ(ring.write(ramp(0, 4, 2).data(), 4), 4);
  // Four of the 8 frames are free, so 4 of these 10 are stored and 6 refused. The overrun count
  // rises by one per short write, not per frame.
  EXPECT_EQ(ring.write(ramp(4, 10, 2).data(), 10), 4);
  EXPECT_EQ(ring.droppedFrames(), 6U);
  EXPECT_EQ(ring.overrunCount(), 1U);
  EXPECT_EQ(ring.write(ramp(0, 3, 2).data(), 3), 0);
  EXPECT_EQ(ring.droppedFrames(), 9U);
  EXPECT_EQ(ring.overrunCount(), 2U);
  // Writing zero frames to a full ring refuses nothing, so it must not count as an overrun.
  EXPECT_EQ(ring.write(ramp(0, 3, 2).data(), 0), 0);
  EXPECT_EQ(ring.read(nullptr, 0), 0);
  EXPECT_EQ(ring.overrunCount(), 2U);
  EXPECT_EQ(ring.read(100), ramp(0, 8, 2));
  EXPECT_EQ(ring.read(100), std::vector<float>{});

  ring.write(ramp(0, 5, 2).data(), 5);
  ring.reset();
  EXPECT_EQ(ring.availableFrames(), 0);
  EXPECT_EQ(ring.droppedFrames(), 0U);
  EXPECT_EQ(ring.overrunCount(), 0U);
}

TEST(SPSCRingBufferTest, WritesAcrossTheEndOfStorageReadBackInOrder) {
  SPSCRingBuffer ring(8, 1);
  ring.write(ramp(0, 6, 1).data(), 6);
  EXPECT_EQ(ring.read(5), ramp(0, 5, 1));
  // Frame 5 is still unread at slot 5. The seven new frames take slots 6 and 7, then wrap to 0
  // through 4, which fills the ring exactly.
  ring.write(ramp(6, 7, 1).data(), 7);
  EXPECT_EQ(ring.read(8), ramp(5, 8, 1));
}

TEST(SPSCRingBufferTest, BufferListsFitTheRingsChannels) {
  const std::vector<float> mono = {1, 2, 3};
  const std::vector<float> stereo = {1, -1, 2, -2, 3, -3};
  const InputBuffer monoBuffer{1, 12, mono.data()};
  const InputBuffer stereoBuffer{2, 24, stereo.data()};

  SPSCRingBuffer stereoRing(8, 2);
  // Mono fills the first channel and leaves the second at zero; it is not copied to both.
  EXPECT_EQ(stereoRing.write(InputBufferList{1, &monoBuffer}, 3, true, 0), 3);
  EXPECT_EQ(stereoRing.read(3), (std::vector<float>{1, 0, 2, 0, 3, 0}));

  SPSCRingBuffer monoRing(8, 1);
  // Five frames are asked for, but 24 bytes hold 24 / (2 * 4) = 3 stereo frames, and the byte size
  // wins. The mono ring keeps the first channel and does not mix the two.
  EXPECT_EQ(monoRing.write(InputBufferList{1, &stereoBuffer}, 5, true, 0), 3);
  EXPECT_EQ(monoRing.read(3), (std::vector<float>{1, 2, 3}));

  // One buffer per channel; a missing second buffer leaves that channel silent.
  const std::vector<float> left = {1, 2, 3, 4};
  const std::vector<float> right = {5, 6};
  const InputBuffer planar[] = {{1, 16, left.data()}, {1, 8, right.data()}};
  // The shorter buffer sets the limit: 8 bytes are 2 floats, so 2 of the 4 requested frames are
  // stored.
  EXPECT_EQ(stereoRing.write(InputBufferList{2, planar}, 4, false, 0), 2);
  EXPECT_EQ(stereoRing.read(4), (std::vector<float>{1, 5, 2, 6}));
  // The last argument is the source channel to begin with. From 1, the right buffer lands in the
  // ring's first channel and nothing remains for the second.
  EXPECT_EQ(stereoRing.write(InputBufferList{2, planar}, 4, false, 1), 2);
  EXPECT_EQ(stereoRing.read(4), (std::vector<float>{5, 0, 6, 0}));

  const InputBuffer empty{2, 24, nullptr};
  EXPECT_EQ(stereoRing.write(InputBufferList{1, &empty}, 3, true, 0), 0);
  // The one buffer here holds two channels, yet starting at 1 stores nothing, and neither does a
  // negative start.
  EXPECT_EQ(stereoRing.write(InputBufferList{1, &stereoBuffer}, 3, true, 1), 0);
  EXPECT_EQ(stereoRing.write(InputBufferList{1, &stereoBuffer}, 3, true, -1), 0);
  // Input that is unusable or shorter than asked is not a drop; the counter is for frames a full
  // ring refused.
  EXPECT_EQ(stereoRing.droppedFrames(), 0U);
  EXPECT_EQ(stereoRing.availableFrames(), 0);
}

// A ramp offered in random blocks across many wraps while the consumer reads random amounts: what
// comes out is the ramp without the refused tails, and nothing is lost unaccounted.
TEST(SPSCRingBufferTest, ProducerAndConsumerThreadsLoseNothingUncounted) {
  constexpr std::int64_t channels = 2;
  constexpr std::int64_t blocks = 3000;
  SPSCRingBuffer ring(8192, channels);
  // The producer thread alone changes this and the two counters below, and they are read after the
  // join.
  std::vector<float> expected;
  std::int64_t offered = 0;
  std::int64_t shortWrites = 0;
  std::atomic<bool> producing = true;

  std::thread producer([&] {
    // Fixed seeds repeat the same block sizes on each run; only the interleaving of the threads
    // varies.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int64_t> size(1, 5000);
    std::int64_t next = 0;
    for (std::int64_t block = 0; block < blocks; ++block) {
      const std::int64_t frames = size(random);
      const std::vector<float> samples = ramp(next, frames, channels);
      const std::int64_t stored = ring.write(samples.data(), frames);
      // The stored prefix alone is expected, while next moves on by the whole block, so a refused
      // tail leaves a jump in the ramp that must show up in the output too.
      expected.insert(expected.end(), samples.begin(), samples.begin() + stored * channels);
      shortWrites += stored < frames ? 1 : 0;
      offered += frames;
      next += frames;
    }
    producing = false;
  });

  std::vector<float> received;
  std::mt19937 random(11);
  std::uniform_int_distribution<std::int64_t> size(1, 6000);
  std::vector<float> buffer(6000 * channels);
  for (;;) {
    // The flag has to be loaded before the read. Loaded afterwards, it could turn false between an
    // empty read and the check, and the final block would be left behind.
    const bool last = !producing;
    // At most 6000 frames are requested, which is what buffer can hold.
    const std::int64_t read = ring.read(buffer.data(), size(random));
    received.insert(received.end(), buffer.begin(), buffer.begin() + read * channels);
    if (last && read == 0 && ring.availableFrames() == 0) break;
  }
  producer.join();

  EXPECT_EQ(received, expected);
  // A frame offered is either received or counted as dropped, so the two must add up to the total.
  EXPECT_EQ(static_cast<std::int64_t>(received.size()) / channels + static_cast<std::int64_t>(ring.droppedFrames()),
            offered);
  EXPECT_EQ(static_cast<std::int64_t>(ring.overrunCount()), shortWrites);
}

}  // namespace
}  // namespace quorvel
