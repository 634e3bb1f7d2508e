/*
 * Checks that audio written as WAV or CAF, resampled, or decoded from MP3 comes back with the
 * format, length and sample values expected. Samples travel as interleaved floats: helpers
 * synthesise a tone or noise, the writer or an MP3 encoder turns them into a file in a temporary
 * folder, and what the reader returns is compared with the input or with the length it reports
 * separately. A writer is finished before its file is read back. Other tests compare the wording
 * of refusals, and one makes writes fail by lowering the process's limit on file size.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include "AudioFiles/PCMFileReader.h"
#include "AudioFiles/PCMFileWriter.h"
#include "AudioFiles/PCMResampler.h"
#include "QuorvelCore/FFmpeg/FFmpegPointers.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/TestFolders.h"

namespace quorvel {
namespace {

using testing::TemporaryFolder;

// Gives interleaved samples peaking at 0.5. Channels after the first carry the tone negated, so
// swapped or merged channels would show up in a comparison.
std::vector<float> tone(double frequency, double rate, std::int64_t frames, std::int64_t channels) {
  std::vector<float> samples;
  for (std::int64_t frame = 0; frame < frames; ++frame) {
    const auto value =
        static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(frame) / rate));
    for (std::int64_t channel = 0; channel < channels; ++channel) samples.push_back(channel == 0 ? value : -value);
  }
  return samples;
}

TEST(PCMFileTest, EveryDepthInEveryContainerReadsBack) {
  TemporaryFolder folder;
  std::vector<float> samples = tone(440, 48000, 40000, 2);
  samples[0] = 1.0F;  // the largest value clamps rather than wraps
  samples[1] = -1.0F;
  // The upper-case extension shows that the container is chosen without regard to case.
  for (const char* extension : {"wav", "CAF"}) {
    for (PCMBitDepth depth : allPCMBitDepths) {
      const auto file = folder / (std::string("take-") + std::to_string(bitsPerSample(depth)) + "." + extension);
      auto writer = PCMFileWriter::create(file, {48000, 2}, depth);
      ASSERT_TRUE(writer) << writer.error().reason();
      ASSERT_TRUE(writer->write(samples));
      EXPECT_EQ(writer->framesWritten(), 40000);
      ASSERT_TRUE(writer->finish());
      EXPECT_TRUE(writer->isClosed());

      EXPECT_EQ(PCMFileReader::format(file), (PCMFormat{48000, 2})) << file;
      EXPECT_EQ(PCMFileReader::frameCount(file), 40000) << file;
      const auto read = PCMFileReader::read(file);
      ASSERT_TRUE(read) << read.error().reason();
      ASSERT_EQ(read->samples.size(), samples.size()) << file;
      // One step of an integer depth is 2^(1 - bits), so 1/32768 at 16 bits. The full-scale sample
      // needs all of it: 1.0 is stored as 32767/32768, exactly one step short. Float depths get a
      // tolerance of zero and must match exactly.
      const float step = isFloat(depth) ? 0.0F : std::ldexp(1.0F, 1 - bitsPerSample(depth));
      for (std::size_t index = 0; index < samples.size(); ++index) {
        ASSERT_NEAR(read->samples[index], samples[index], step) << file << " sample " << index;
      }
      // Ranges are half-open and clamped to the file: -5 to 3 gives frames 0, 1 and 2, while 39999
      // to 90000 gives just the last of the 40000 frames. An empty range succeeds with no frames.
      const auto range = PCMFileReader::read(file, -5, 3);
      ASSERT_TRUE(range);
      EXPECT_EQ(range->frameCount(), 3);
      EXPECT_EQ(PCMFileReader::read(file, 39999, 90000)->frameCount(), 1);
      EXPECT_EQ(PCMFileReader::read(file, 10, 10)->frameCount(), 0);
    }
  }
}

TEST(PCMFileTest, WriterRefusalsAreWorded) {
  TemporaryFolder folder;
  struct Case {
    std::filesystem::path file;
    PCMFormat format;
    std::string reason;
  };
  // The first case is wrong twice, in its extension and in its rate of 0, and the expected reason
  // names the extension: that check has to come before the one on the format.
  const std::vector<Case> cases = {
      {folder / "x.mp3", {0, 2}, "Audio can only be written to .wav or .caf files, not a \u201C.mp3\u201D file."},
      {folder / "x", {48000, 2}, "Audio can only be written to .wav or .caf files, not a file without an extension."},
      {folder / "x.wav",
       {0, 2},
       "The audio format is invalid: the sample rate must be positive and there must be at least one channel (got 0 "
       "Hz and 2 channels)."},
      {folder / "x.wav",
       {44100.5, 0},
       "The audio format is invalid: the sample rate must be positive and there must be at least one channel (got "
       "44100.5 Hz and 0 channels)."},
      {folder / "missing" / "x.wav",
       {48000, 1},
       "The audio file x.wav could not be created: there is no file at that path."},
  };
  for (const Case& test : cases) {
    const auto writer = PCMFileWriter::create(test.file, test.format, PCMBitDepth::int16);
    ASSERT_FALSE(writer);
    EXPECT_EQ(writer.error().reason(), test.reason);
  }

  auto writer = PCMFileWriter::create(folder / "x.wav", {48000, 2}, PCMBitDepth::int16);
  ASSERT_TRUE(writer);
  // A refused write leaves the writer usable and its count at 0; five samples would be two and a
  // half stereo frames.
  EXPECT_EQ(writer->write(std::vector<float>(5)).error().reason(),
            "5 samples cannot be split into whole frames of 2 channels; the sample count must be a multiple of the "
            "channel count.");
  EXPECT_EQ(writer->write(nullptr, -1).error(), AudioFileError::invalidFrameCount(-1));
  EXPECT_EQ(writer->framesWritten(), 0);
  // Closing twice is allowed; only writing after a close is an error.
  writer->close();
  writer->close();
  EXPECT_EQ(writer->write(std::vector<float>(2)).error().reason(),
            "The audio file x.wav is already closed; nothing more can be written to it.");
}

TEST(PCMFileTest, ReaderRefusalsAreWorded) {
  TemporaryFolder folder;
  testing::writeFile(folder / "text.wav", "not a sound file at all, just some words");
  // The link leads to a file that exists, yet the expected reason blames the path rather than the
  // contents: the reader refuses the link itself.
  std::filesystem::create_symlink(folder / "text.wav", folder / "link.wav");
  EXPECT_EQ(PCMFileReader::read(folder / "none.wav").error().reason(),
            "There is no audio file at " + (folder / "none.wav").string() + ".");
  EXPECT_EQ(PCMFileReader::read(folder / "text.wav").error().kind, AudioFileError::Kind::cannotOpenFile);
  EXPECT_EQ(PCMFileReader::read(folder / "link.wav").error().reason(),
            "The audio file link.wav could not be opened: the path is not valid.");
}

// While it lives, files may not grow past `bytes`: the disk refuses further writes as a full one would.
class FileSizeLimit {
 public:
  // Going past the limit raises SIGXFSZ, whose default action ends the process. With the signal
  // ignored, the write fails with an error instead, which the writer can report.
  explicit FileSizeLimit(rlim_t bytes) : handler_(signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    // Only the soft limit is lowered. The hard limit stays, so an unprivileged process can raise
    // the soft one again in the destructor. The limit holds for the whole process, so keep its
    // scope short.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes back before the handler, so no moment is left in which the low limit is in
    // force and the signal could end the process.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  sighandler_t handler_;
  rlimit saved_{};
};

TEST(PCMFileTest, AFullDiskKeepsTheBlocksWrittenAndAFailedFinishSaysSo) {
  TemporaryFolder folder;
  auto writer = PCMFileWriter::create(folder / "full.wav", {48000, 1}, PCMBitDepth::int16);
  ASSERT_TRUE(writer);
  {
    // Room for the header and the first block of 16384 frames, not the second.
    FileSizeLimit limit(44 + 16384 * 2 + 100);
    // The 40000 frames go out as blocks of 16384, 16384 and 7232. The first takes 32768 bytes and
    // fits; of the second only 100 bytes would.
    const auto written = writer->write(std::vector<float>(40000, 0.25F));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, AudioFileError::Kind::writeFailed);
  }
  // Only the block that was written whole is counted. The failure leaves the writer open, so once
  // the limit is lifted it can still finish a file that reads back with those 16384 frames.
  EXPECT_EQ(writer->framesWritten(), 16384);
  EXPECT_FALSE(writer->isClosed());
  ASSERT_TRUE(writer->finish());
  EXPECT_EQ(PCMFileReader::frameCount(folder / "full.wav"), 16384);

  // The finishing pad byte of an odd-sized data chunk is the write that fails here.
  auto odd = PCMFileWriter::create(folder / "odd.wav", {48000, 1}, PCMBitDepth::int24);
  ASSERT_TRUE(odd);
  ASSERT_TRUE(odd->write(std::vector<float>{0.25F}));
  // Declared outside the block so that the limit is already lifted when the result is examined.
  Expected<void, AudioFileError> finished;
  {
    // One 24-bit mono frame takes 3 bytes, so the file may reach 47 bytes, and the pad byte would
    // be the 48th.
    FileSizeLimit limit(44 + 3);
    finished = odd->finish();
  }
  ASSERT_FALSE(finished);
  EXPECT_TRUE(finished.error().reason().starts_with("Writing odd.wav failed: "));
  // Even a finish that fails closes the writer.
  EXPECT_TRUE(odd->isClosed());
}

TEST(PCMFileTest, AStreamThatChangesItsChannelsOrRateMidwayReadsInTheFormatItBeganWith) {
  // A 440 Hz tone as stereo at 8 kHz in MP3 frames of 576 samples: five of them, then five more as
  // given; or thirty (two seconds), then two seconds at 11,025 Hz in forty-one, so many that FFmpeg's
  // probe takes the stream for one at the later rate.
  struct Case {
    const char* file;
    double frames;
  };
  // Lengths are counted at 8 kHz, so a frame at 11,025 Hz counts for 576 * 8000 / 11025, about
  // 418. The three files come to 5760, about 4969.8 and about 34416.3 frames.
  for (const Case& example :
       {Case{"StereoThenMono.mp3", 10 * 576}, Case{"EightThenElevenKilohertz.mp3", 5 * 576 * (1 + 8000 / 11025.0)},
        Case{"TwoSecondsAtEightThenElevenKilohertz.mp3", (30 + 41 * 8000 / 11025.0) * 576}}) {
    SCOPED_TRACE(example.file);
    const std::filesystem::path file = std::filesystem::path(quorvel::testing::testSourceFolder()) / "Fixtures" / example.file;
    const auto read = PCMFileReader::read(file);
    ASSERT_TRUE(read) << read.error().reason();
    EXPECT_EQ(read->format, (PCMFormat{8000, 2}));
    // Every frame after a change of rate is taken at its own rate: the count is off by rounding alone.
    EXPECT_NEAR(static_cast<double>(read->frameCount()), example.frames, 2);
    // The length counts the frames reading gives, at the rate of reading.
    const auto length = PCMFileReader::frameCount(file);
    ASSERT_TRUE(length) << length.error().reason();
    EXPECT_EQ(*length, read->frameCount());
    // Even an empty stretch is read in the format of the whole.
    const auto stretch = PCMFileReader::read(file, 0, 0);
    ASSERT_TRUE(stretch) << stretch.error().reason();
    EXPECT_EQ(stretch->format, read->format);
    // The second half carries the tone on both channels.
    const std::vector<float> left = read->channel(0);
    const std::vector<float> right = read->channel(1);
    // Equal channels alone would also pass on silence, so the loudest sample shows that the tone
    // is really there.
    float loudest = 0;
    for (std::size_t index = left.size() / 2; index < left.size(); ++index) {
      ASSERT_NEAR(left[index], right[index], 1e-6) << index;
      loudest = std::max(loudest, std::abs(left[index]));
    }
    EXPECT_GT(loudest, 0.05F);
  }
}

// MP3 frames as the encoder gives them, one after another, with no frame of the file's own that counts
// them: the file's length is then only FFmpeg's guess from its size and first bit rate. `bitRate` 0
// encodes at a constant quality, a bit rate of its own for each frame.
std::string mp3Frames(int rate, const std::vector<float>& samples, std::int64_t bitRate) {
  // FFmpeg may be built without this encoder. The helper returns a value, which rules out
  // GoogleTest's ASSERT macros, so failures are recorded with ADD_FAILURE and an empty string is
  // returned.
  const AVCodec* codec = avcodec_find_encoder_by_name("libmp3lame");
  if (codec == nullptr) {
    ADD_FAILURE() << "no MP3 encoder";
    return {};
  }
  const OwnedCodecContext context(avcodec_alloc_context3(codec));
  context->sample_rate = rate;
  context->sample_fmt = AV_SAMPLE_FMT_FLTP;
  av_channel_layout_default(&context->ch_layout, 1);
  if (bitRate > 0) {
    context->bit_rate = bitRate;
  } else {
    context->flags |= AV_CODEC_FLAG_QSCALE;
    // FFmpeg expects this quality in lambda units, so the wanted quality of 2 is multiplied by
    // FF_QP2LAMBDA.
    context->global_quality = FF_QP2LAMBDA * 2;
  }
  if (avcodec_open2(context.get(), codec, nullptr) < 0) {
    ADD_FAILURE() << "the MP3 encoder did not open at " << rate << " Hz";
    return {};
  }
  const FrameReference frame(av_frame_alloc());
  const OwnedPacket packet(av_packet_alloc());
  std::string bytes;
  // Takes whatever packets are ready. The encoder holds samples back, so one frame sent may yield
  // no packet yet; the loop ends when FFmpeg asks for more input or reports the end.
  const auto collect = [&] {
    while (avcodec_receive_packet(context.get(), packet.get()) == 0) {
      bytes.append(reinterpret_cast<const char*>(packet->data), static_cast<std::size_t>(packet->size));
      av_packet_unref(packet.get());
    }
  };
  // The encoder sets its frame size on opening, so this can't be read earlier. The last frame may
  // be shorter.
  const auto size = static_cast<std::size_t>(context->frame_size);
  for (std::size_t start = 0; start < samples.size(); start += size) {
    // These fields are filled in on each pass because av_frame_unref below resets the frame along
    // with its buffer.
    frame->nb_samples = static_cast<int>(std::min(size, samples.size() - start));
    frame->format = context->sample_fmt;
    frame->sample_rate = rate;
    av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
      ADD_FAILURE() << "no room for a frame";
      return {};
    }
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(start), frame->nb_samples,
                reinterpret_cast<float*>(frame->data[0]));
    EXPECT_EQ(avcodec_send_frame(context.get(), frame.get()), 0);
    av_frame_unref(frame.get());
    collect();
  }
  // A null frame tells the encoder that the input is over; without it the samples still held back
  // would be missing from the end.
  avcodec_send_frame(context.get(), nullptr);
  collect();
  return bytes;
}

std::vector<float> noise(std::int64_t frames) {
  // The fixed seed gives the same noise on each run, so a failure can be repeated.
  std::minstd_rand random(7);
  std::uniform_real_distribution<float> level(-0.5F, 0.5F);
  std::vector<float> samples(static_cast<std::size_t>(frames));
  for (float& sample : samples) sample = level(random);
  return samples;
}

TEST(PCMFileTest, AnMP3WithoutAFrameCountIsAsLongAsReadingItGives) {
  TemporaryFolder folder;
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Half the rate and a quarter of the bit rate after five seconds; a quiet second, then a noisy
  // stretch that takes many times the bit rate of the quiet frames.
  std::vector<float> quietThenNoisy = tone(440, 44100, 44100, 1);
  // Brings the peak down from 0.5 to 0.01.
  std::ranges::transform(quietThenNoisy, quietThenNoisy.begin(), [](float sample) { return sample / 50; });
  const std::vector<float> noisy = noise(4 * 44100);
  quietThenNoisy.insert(quietThenNoisy.end(), noisy.begin(), noisy.end());
  const std::vector<Case> cases = {
      {"44100-then-22050.mp3", mp3Frames(44100, tone(440, 44100, 5 * 44100, 1), 128000) +
                                   mp3Frames(22050, tone(440, 22050, 5 * 22050, 1), 32000)},
      {"variable.mp3", mp3Frames(44100, quietThenNoisy, 0)},
  };
  for (const Case& example : cases) {
    SCOPED_TRACE(example.name);
    const auto file = folder / example.name;
    testing::writeFile(file, example.bytes);
    const auto read = PCMFileReader::read(file);
    ASSERT_TRUE(read) << read.error().reason();
    EXPECT_EQ(read->format, (PCMFormat{44100, 1}));
    // More than five seconds must come back. The first file has five further seconds at the lower
    // rate; in the second, 220500 samples need at least 192 MP3 frames of 1152, which hold 221184.
    EXPECT_GT(read->frameCount(), 5 * 44100);
    const auto length = PCMFileReader::frameCount(file);
    ASSERT_TRUE(length) << length.error().reason();
    EXPECT_EQ(*length, read->frameCount());
  }
}

TEST(PCMFileTest, ResamplingKeepsATone) {
  const PCMAudio source{{44100, 1}, tone(1000, 44100, 44100, 1)};
  const auto resampled = PCMResampler::resample(source, 48000);
  ASSERT_TRUE(resampled) << resampled.error().reason();
  EXPECT_EQ(resampled->format, (PCMFormat{48000, 1}));
  // This has to stop the test on failure: the loop below reads up to index 46999, and a length
  // within 64 of 48000 keeps that in range.
  ASSERT_NEAR(static_cast<double>(resampled->frameCount()), 48000, 64);
  const std::vector<float> expected = tone(1000, 48000, 48000, 1);
  // Away from the edges the filter's output is the tone at the new rate.
  double worst = 0;
  for (std::size_t index = 1000; index < 47000; ++index) {
    worst = std::max(worst, std::abs(static_cast<double>(resampled->samples[index] - expected[index])));
  }
  EXPECT_LT(worst, 0.01);

  // Resampling to the rate the audio already has returns it unchanged.
  EXPECT_EQ(PCMResampler::resample(source, 44100), source);
  // A single sample is half a stereo frame, so there is no whole frame to convert and the result
  // is empty, though in the new format.
  EXPECT_EQ(PCMResampler::resample(PCMAudio{{44100, 2}, {0.5F}}, 48000), (PCMAudio{{48000, 2}, {}}));
  EXPECT_EQ(PCMResampler::resample(source, -1).error().reason(),
            "The target sample rate must be a positive number (got -1 Hz).");
  EXPECT_EQ(PCMResampler::resample(PCMAudio{{0, 1}, {}}, 48000).error(), AudioFileError::invalidFormat({0, 1}));
}

TEST(PCMAudioTest, ChannelsAndMono) {
  // Five samples make two stereo frames, and the odd 9 is left out throughout. The mono mix is the
  // mean of each frame: (1 + 3) / 2 = 2 and (5 + 7) / 2 = 6. Asking for a channel that doesn't
  // exist gives an empty result.
  const PCMAudio stereo{{48000, 2}, {1, 3, 5, 7, 9}};
  EXPECT_EQ(stereo.frameCount(), 2);
  EXPECT_EQ(stereo.mixedToMono(), (std::vector<float>{2, 6}));
  EXPECT_EQ(stereo.channel(1), (std::vector<float>{3, 7}));
  EXPECT_EQ(stereo.channel(2), std::vector<float>{});
  const PCMAudio mono{{48000, 1}, {1, 2, 3}};
  EXPECT_EQ(mono.channel(0), mono.samples);
  EXPECT_DOUBLE_EQ(mono.duration(), 3.0 / 48000);
}

}  // namespace
}  // namespace quorvel
