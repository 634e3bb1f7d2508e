/*
 * Drives the capture writer from its input rings to its output and checks what arrives there.
 * Tests push frames and marks into the rings, call drain to move them on in blocks, and call
 * finish to flush the rest and close the output. Most use a rig whose sink records the calls it
 * gets and can be told to refuse one; the last lets the writer create a real file and reads it
 * back. Totals are compared through snapshot while running and through the result of finish at the
 * end.
 */
#include "Capture/CaptureWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "AudioFiles/PCMFileReader.h"
#include "Capture/Doubles/CollectingSampleSink.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

using Flag = TimelineMark::Flag;

// A writer over fresh rings feeding a collecting sink.
struct Rig {
  // The sink comes from its default member initializer, which runs before the constructor body, so
  // it exists when make receives it. The default ring holds 65'536 frames, enough for a batch of
  // 10'000 or one second at 48 kHz.
  explicit Rig(std::int64_t channels, bool mono = false, double rate = 48000, std::int64_t ringFrames = 1 << 16)
      : ring(std::make_shared<SPSCRingBuffer>(ringFrames, channels)), marks(std::make_shared<SPSCMarkRing>(1024)) {
    auto made = CaptureWriter::make({ring, marks, 1e9, rate, mono, sink, {}, PCMBitDepth::float32});
    EXPECT_TRUE(made.has_value());
    writer = std::move(*made);
  }

  // Integer division drops an incomplete last frame: 10'000 samples in 3 channels give 3333 frames
  // and leave one sample out. The whole batch must fit, or the caller's expectations about counts
  // would be wrong.
  void push(const std::vector<float>& samples) {
    const auto frames = static_cast<std::int64_t>(samples.size()) / ring->channelCount();
    ASSERT_EQ(ring->write(samples.data(), frames), frames);
  }

  // Host time runs at the 1e9 ticks per second given to make, so sample time 480 becomes tick
  // 10'000'000. The file frame equals the sample time, as in a recording without gaps or drops.
  void mark(double sampleTime, std::uint32_t flags = Flag::stamped) {
    marks->write(static_cast<std::uint64_t>(sampleTime * 1e9 / 48000), sampleTime,
                 static_cast<std::int64_t>(sampleTime), 480, flags);
  }

  std::shared_ptr<SPSCRingBuffer> ring;
  std::shared_ptr<SPSCMarkRing> marks;
  std::shared_ptr<CollectingSampleSink> sink = std::make_shared<CollectingSampleSink>();
  std::unique_ptr<CaptureWriter> writer;
};

// Values rise with the index, so a lost or reordered sample is noticed and the last one is the
// peak. The 20'000 samples used here stay below 0.2.
std::vector<float> numbered(std::int64_t samples) {
  std::vector<float> values(static_cast<std::size_t>(samples));
  for (std::size_t index = 0; index < values.size(); ++index) values[index] = static_cast<float>(index) * 1e-5F;
  return values;
}

TEST(CaptureWriterTest, DrainsInBlocksOf4096FramesAndCountsWhatItWrote) {
  Rig rig(2);
  const auto samples = numbered(2 * 10'000);
  rig.push(samples);
  const auto drained = rig.writer->drain();
  ASSERT_TRUE(drained);
  EXPECT_EQ(*drained, (CaptureWriter::Drained{10'000, false}));
  const auto record = rig.sink->record();
  EXPECT_EQ(record.preparedChannels, 2);
  EXPECT_EQ(record.preparedRate, 48000);
  // 10'000 frames are two full blocks of 4096 and a rest of 1808.
  EXPECT_EQ(record.writes, (std::vector<std::int64_t>{4096, 4096, 1808}));
  EXPECT_EQ(record.writeChannels, (std::vector<std::int64_t>{2, 2, 2}));
  EXPECT_EQ(record.samples, samples);
  EXPECT_EQ(rig.writer->snapshot().framesWritten, 10'000);
  EXPECT_EQ(rig.writer->snapshot().peak, samples.back());
}

TEST(CaptureWriterTest, AnEmptyRingIsNotSilenceButItsMarksAreStillTaken) {
  Rig rig(2);
  rig.mark(0);
  const auto drained = rig.writer->drain();
  ASSERT_TRUE(drained);
  // No frames were read, so nothing is known about the level and the drain must not report
  // silence.
  EXPECT_EQ(*drained, (CaptureWriter::Drained{0, false}));
  EXPECT_EQ(rig.sink->record().marks.size(), 1U);
}

TEST(CaptureWriterTest, MonoIsTheChannelAverageBitForBit) {
  Rig stereo(2, true);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> amplitude(-1, 1);
  std::vector<float> samples(2 * 5000);
  for (float& sample : samples) sample = amplitude(random);
  stereo.push(samples);
  ASSERT_TRUE(stereo.writer->drain());
  std::vector<float> reference;
  for (std::size_t frame = 0; frame < 5000; ++frame) {
    // Compared for exact equality, so the reference has to use the same operations in the same
    // order as the writer.
    reference.push_back((samples[2 * frame] + samples[2 * frame + 1]) * 0.5F);
  }
  const auto record = stereo.sink->record();
  EXPECT_EQ(record.preparedChannels, 1);
  // The 5000 frames go out as 4096 and 904, which makes two writes of one channel.
  EXPECT_EQ(record.writeChannels, (std::vector<std::int64_t>{1, 1}));
  EXPECT_EQ(record.samples, reference);

  Rig three(3, true);
  three.push(samples);
  ASSERT_TRUE(three.writer->drain());
  const auto mixed = three.sink->record().samples;
  ASSERT_EQ(mixed.size(), samples.size() / 3);
  for (std::size_t frame = 0; frame < mixed.size(); ++frame) {
    // The sum is multiplied by a rounded third and not divided by 3, because the two can differ in
    // the last bit.
    EXPECT_EQ(mixed[frame], (samples[3 * frame] + samples[3 * frame + 1] + samples[3 * frame + 2]) * (1.0F / 3.0F));
  }

  // With one channel there is nothing to average, and the samples must pass unchanged.
  Rig single(1, true);
  single.push(samples);
  ASSERT_TRUE(single.writer->drain());
  EXPECT_EQ(single.sink->record().samples, samples);
}

TEST(CaptureWriterTest, OneSampleAboveTheSilenceLevelAnywhereMakesTheDrainAudible) {
  struct Case {
    float loud;
    std::int64_t at;
    bool silent;
  };
  // A magnitude of exactly 1e-6 is still silent, with either sign, and 2e-6 is not. Frame 9000
  // lies in the third block, which starts at 8192, so the verdict has to cover the whole drain and
  // not just its first block.
  const Case cases[] = {{1e-6F, 9000, true}, {-1e-6F, 10, true}, {2e-6F, 9000, false}, {-2e-6F, 0, false}};
  for (const Case& c : cases) {
    Rig rig(1);
    std::vector<float> samples(10'000, 5e-7F);
    samples[static_cast<std::size_t>(c.at)] = c.loud;
    rig.push(samples);
    EXPECT_EQ(rig.writer->drain()->silent, c.silent) << c.loud << " at " << c.at;
  }
}

TEST(CaptureWriterTest, MinutesAreCountedInWrittenFramesAndSplitInsideABlock) {
  // 150 s at 48 kHz, each minute at its own level: a block that straddled a boundary without being
  // split would blend two levels.
  Rig rig(1);
  // 60 s at 48'000 frames per second.
  constexpr std::int64_t minute = 2'880'000;
  const auto level = [](std::int64_t frame) { return frame < minute ? 0.5F : frame < 2 * minute ? 0.25F : 0.125F; };
  std::vector<float> second(48000);
  for (std::int64_t start = 0; start < 150 * 48000; start += 48000) {
    for (std::int64_t frame = 0; frame < 48000; ++frame) second[static_cast<std::size_t>(frame)] = level(start + frame);
    // One second at a time, drained at once, because the ring could not hold two.
    rig.push(second);
    ASSERT_TRUE(rig.writer->drain());
  }
  // The last 30 s are an unfinished minute, so the snapshot leaves them out; finish adds them as a
  // third value.
  EXPECT_EQ(rig.writer->snapshot().perMinuteRMS, (std::vector<float>{0.5F, 0.25F}));
  const auto finished = rig.writer->finish();
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished->perMinuteRMS, (std::vector<float>{0.5F, 0.25F, 0.125F}));
  EXPECT_EQ(finished->framesWritten, 150 * 48000);
  EXPECT_EQ(finished->peak, 0.5F);
  // The overall level is the root of the mean power weighted by time, not the mean of the minute
  // values: (15 + 3.75 + 0.46875) / 150 = 0.128, whose root is about 0.358.
  EXPECT_NEAR(finished->rms, std::sqrt((0.25 * 60 + 0.0625 * 60 + 0.015625 * 30) / 150), 1e-5);
}

TEST(CaptureWriterTest, ARefusedWriteKeepsTheEarlierBlockAndStillHandsOverMarksAndFinishes) {
  Rig rig(2);
  // Blocks are counted from 0, so the first is accepted and the second refused.
  rig.sink->refuseWrite(1, "The disk is full.");
  rig.push(numbered(2 * 10'000));
  rig.mark(0);
  const auto drained = rig.writer->drain();
  ASSERT_FALSE(drained);
  EXPECT_EQ(drained.error(), CaptureError::writer("The disk is full."));
  EXPECT_EQ(rig.writer->snapshot().framesWritten, 4096);
  EXPECT_EQ(rig.sink->record().marks.size(), 1U);
  const auto finished = rig.writer->finish();
  ASSERT_TRUE(finished);
  // The refused block had already left the ring and is lost, while the last 1808 frames were still
  // waiting there. Finish writes them, giving 5904 in total.
  EXPECT_EQ(finished->framesWritten, 4096 + 1808);
  const auto record = rig.sink->record();
  EXPECT_EQ(record.finishCalls, 1);
  EXPECT_EQ(record.callsAfterFinish, 0);
}

TEST(CaptureWriterTest, FinishHandsOverTheLatestMarkBeforeFinishingTheSink) {
  Rig rig(1);
  // Makes 100 marks, from 0 to 47'520. The drain passes on the first and holds the others back, so
  // without the handover in finish the end of the recording would have no mark.
  for (double time = 0; time < 48000; time += 480) rig.mark(time);
  ASSERT_TRUE(rig.writer->drain());
  EXPECT_EQ(rig.sink->record().marks.size(), 1U);
  ASSERT_TRUE(rig.writer->finish());
  const auto record = rig.sink->record();
  ASSERT_EQ(record.marks.size(), 2U);
  EXPECT_EQ(record.marks.back().sampleTime, 47520);
  EXPECT_EQ(record.markCalls, 2);
  EXPECT_EQ(record.finishCalls, 1);
  EXPECT_EQ(record.callsAfterFinish, 0);
  EXPECT_EQ(rig.writer->decimator().kept(), record.marks);
}

TEST(CaptureWriterTest, RefusalsAtSetUpAreWriterErrors) {
  const auto sink = std::make_shared<CollectingSampleSink>();
  sink->refusePrepare("The sample rate is out of range.");
  const auto ring = std::make_shared<SPSCRingBuffer>(4096, 2);
  const auto refused = CaptureWriter::make({ring, nullptr, 1e9, 1, false, sink, {}, PCMBitDepth::float32});
  ASSERT_FALSE(refused);
  // The sink's own message is kept and follows a fixed sentence about the recording.
  EXPECT_EQ(refused.error().reason(), "The recording could not be written. The sample rate is out of range.");

  const testing::TemporaryFolder folder;
  // Without a sink the writer opens the file inside make. The folder "missing" was never created,
  // so the error comes at set-up and not at the first write.
  const auto noFile = CaptureWriter::make(
      {ring, nullptr, 1e9, 48000, false, nullptr, folder.path() / "missing" / "a.wav", PCMBitDepth::float32});
  ASSERT_FALSE(noFile);
  EXPECT_EQ(noFile.error().kind, CaptureError::Kind::writer);
}

TEST(CaptureWriterTest, WithoutASinkTheFramesGoToTheFile) {
  const testing::TemporaryFolder folder;
  const auto url = folder.path() / "capture.wav";
  const auto ring = std::make_shared<SPSCRingBuffer>(1 << 14, 2);
  auto writer = CaptureWriter::make({ring, nullptr, 1e9, 48000, true, nullptr, url, PCMBitDepth::float32});
  ASSERT_TRUE(writer);
  EXPECT_TRUE((*writer)->writesFile());
  const std::vector<float> samples = {0.5F, 0.25F, -1, 1, 0, 0.125F};
  ASSERT_EQ(ring->write(samples.data(), 3), 3);
  // No drain came before this, so finish has to empty the ring itself. It must also complete the
  // file, since the writer is still alive when the reader opens it.
  ASSERT_TRUE((*writer)->finish());
  const auto audio = PCMFileReader::read(url);
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->format, (PCMFormat{48000, 1}));
  // The channel averages are (0.5 + 0.25) / 2 = 0.375, (-1 + 1) / 2 = 0 and (0 + 0.125) / 2 =
  // 0.0625.
  EXPECT_EQ(audio->samples, (std::vector<float>{0.375F, 0, 0.0625F}));
}

}  // namespace
}  // namespace quorvel
