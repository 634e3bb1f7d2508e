/*
 * Feeds MicrophoneSound blocks of known constant level and checks what comes out: mono float
 * samples at 48 kHz, or a refusal. The converter is kept across the blocks of a test, so the
 * resampler's start-up shows only at the beginning of the first one. The last test covers the
 * static sampleBuffer, which wraps samples, or silence when there are none, into a timed block.
 */
#include "VideoCapture/MicrophoneSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "VideoCapture/HostNanoseconds.h"

namespace quorvel {
namespace {

// Left and right at two levels, so that the mean is neither.
SoundSampleBuffer stereoBlock(std::int64_t frames, double rate) {
  std::vector<float> samples;
  for (std::int64_t frame = 0; frame < frames; ++frame) {
    // Samples are interleaved, left then right. The mean is (0.6 + 0.2) / 2 = 0.4, so taking one
    // channel or adding both gives another value.
    samples.push_back(0.6f);
    samples.push_back(0.2f);
  }
  return SoundSampleBuffer::float32(samples, 2, rate, captureTimeOfNanoseconds(0));
}

TEST(MicrophoneSoundTest, AStereoMicrophoneAt44100HzBecomesTheMeanOfItsChannelsAt48kHz) {
  MicrophoneSound microphone;
  std::vector<float> converted;
  // Ten blocks of 4410 frames are one second at 44.1 kHz, hence about 48,000 samples out; the 64
  // leaves room for what the resampler holds back.
  for (int block = 0; block < 10; ++block) {
    const auto samples = microphone.convert(stereoBlock(4410, 44'100));
    ASSERT_TRUE(samples);
    converted.insert(converted.end(), samples->begin(), samples->end());
  }
  EXPECT_NEAR(static_cast<double>(converted.size()), 48'000, 64);
  // Past the resampler's first few samples, every one is the mean.
  for (std::size_t index = 64; index < converted.size(); ++index) ASSERT_NEAR(converted[index], 0.4f, 1e-3) << index;
}

TEST(MicrophoneSoundTest, EveryPCMFormatIsTakenAndWhatIsNoSoundIsRefused) {
  MicrophoneSound microphone;
  SoundSampleBuffer sixteenBit;
  sixteenBit.encoding = SoundSampleBuffer::Encoding::int16;
  sixteenBit.channelCount = 3;
  sixteenBit.sampleRate = 8'000;
  sixteenBit.frameCount = 800;
  // 800 frames of 3 channels are 2400 values, and 16384 / 32768 is the 0.5 expected below.
  std::vector<std::int16_t> values(2400, 16384);
  sixteenBit.bytes.resize(values.size() * sizeof(std::int16_t));
  std::memcpy(sixteenBit.bytes.data(), values.data(), sixteenBit.bytes.size());
  const auto fromSixteen = microphone.convert(sixteenBit);
  ASSERT_TRUE(fromSixteen);
  EXPECT_NEAR(fromSixteen->back(), 0.5f, 1e-3);

  ASSERT_TRUE(microphone.convert(stereoBlock(1920, 192'000)));

  SoundSampleBuffer encoded = stereoBlock(480, 48'000);
  encoded.encoding = SoundSampleBuffer::Encoding::other;
  SoundSampleBuffer empty = stereoBlock(0, 48'000);
  SoundSampleBuffer short_ = stereoBlock(480, 48'000);
  // 480 stereo float frames need 3840 bytes, so the frame count now claims more than the 100 bytes
  // hold.
  short_.bytes.resize(100);
  for (const SoundSampleBuffer* refused : {&encoded, &empty, &short_}) EXPECT_FALSE(microphone.convert(*refused));
}

TEST(MicrophoneSoundTest, SilenceIsABlockOfZerosOfTheCountAsked) {
  const auto silence = MicrophoneSound::sampleBuffer(std::nullopt, 480, 7);
  ASSERT_TRUE(silence);
  // 480 frames at 48 kHz last 0.01 seconds.
  EXPECT_DOUBLE_EQ((*silence)->seconds(), 0.01);
  EXPECT_EQ((*silence)->presentationTime, captureTimeOfNanoseconds(7));
  const auto samples = (*silence)->floatSamples();
  EXPECT_EQ(samples.size(), 480u);
  EXPECT_TRUE(std::ranges::all_of(samples, [](float sample) { return sample == 0; }));

  const std::vector<float> three(3, 0.5f);
  // Samples must match the count asked: three cannot make a block of four, and a block of no
  // frames is refused even as silence.
  EXPECT_FALSE(MicrophoneSound::sampleBuffer(three, 4, 0));
  EXPECT_FALSE(MicrophoneSound::sampleBuffer(std::nullopt, 0, 0));
}

}  // namespace
}  // namespace quorvel
