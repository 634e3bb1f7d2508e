/*
 * Checks the WAV layout at the level of bytes: walking chunks, writing headers, putting sizes in
 * place and reading samples. Some tests assemble a file by hand with a chosen defect and compare
 * what the walker or reader makes of it; others let the writer produce a file and look at its raw
 * bytes. The sizes are final only once the writer has finished or been destroyed, so files are
 * examined after that.
 */
#include "AudioFiles/WAVFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AudioFiles/SoundFileWriter.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

using testing::TemporaryFolder;

// Little-endian, as WAV stores its numbers: 44 becomes the bytes 2C 00 00 00.
std::string number32(std::uint32_t value) {
  std::string bytes;
  for (int index = 0; index < 4; ++index) bytes += static_cast<char>(value >> (8 * index));
  return bytes;
}

// The declared size and the actual body are given separately, so that a chunk can claim more than
// it holds or carry a pad byte it doesn't count.
std::string chunk(const std::string& id, std::uint32_t declared, std::size_t bodyBytes) {
  return id + number32(declared) + std::string(bodyBytes, '\0');
}

TEST(WAVFileTest, WalksChunksAndStopsAtOneThatRunsToTheEnd) {
  TemporaryFolder folder;
  const std::string start = "RIFF" + number32(0) + "WAVE";
  struct Case {
    std::string bytes;
    std::vector<WAVFile::Chunk> chunks;
  };
  // Chunks start after the 12-byte file header, and each has 8 bytes of its own before the body.
  // An odd body is padded: 3 bytes at offset 12 put the next chunk at 12 + 8 + 4 = 24. When a
  // chunk claims more than the file has, its size becomes what is left, 10 + 8 = 18 in the third
  // case, which swallows the chunk after it. Four stray bytes are too few for a chunk header and
  // are ignored, and id bytes that aren't UTF-8 are replaced one by one.
  const std::vector<Case> cases = {
      {start + chunk("fmt ", 16, 16) + chunk("data", 1000, 1000), {{"fmt ", 12, 16, false}, {"data", 36, 1000, false}}},
      {start + chunk("odd ", 3, 4) + chunk("next", 0, 0), {{"odd ", 12, 3, false}, {"next", 24, 0, false}}},
      {start + chunk("data", 0xFFFFFFFF, 10) + chunk("late", 0, 0), {{"data", 12, 18, true}}},
      {start + chunk("data", 500, 10), {{"data", 12, 10, true}}},
      {start + chunk("fmt ", 2, 2) + "abcd", {{"fmt ", 12, 2, false}}},
      {start +
           "\xff\xfe"
           "ab" +
           number32(0),
       {{"\uFFFD\uFFFDab", 12, 0, false}}},
  };
  for (const Case& test : cases) {
    testing::writeFile(folder / "walk.wav", test.bytes);
    const auto chunks = WAVFile::chunks(folder / "walk.wav");
    ASSERT_TRUE(chunks) << chunks.error().reason();
    EXPECT_EQ(*chunks, test.chunks);
  }
  EXPECT_EQ(WAVFile::Chunk({"data", 36, 1000, false}).bodyOffset(), 44);

  // The first file ends before its WAVE mark, and the second doesn't begin with RIFF.
  for (const std::string& bytes : {std::string("RIFF") + number32(0), "RF64" + number32(0) + "WAVE"}) {
    testing::writeFile(folder / "short.wav", bytes);
    EXPECT_EQ(WAVFile::chunks(folder / "short.wav").error().reason(),
              "The audio file short.wav could not be opened: it is not a WAV file this tool can read.");
  }
}

TEST(WAVFileTest, FinishingPadsOddDataAndPutsTheSizesInPlace) {
  TemporaryFolder folder;
  {
    auto writer = SoundFileWriter::create(folder / "odd.wav", {8000, 1}, WAVFile::Encoding::int24, SoundContainer::wav);
    ASSERT_TRUE(writer);
    const std::vector<float> frames = {0.5F, -0.5F, 0.25F};
    ASSERT_TRUE(writer->write(frames.data(), 3));
    ASSERT_TRUE(writer->finish());
    // Finishing again is harmless and reports success.
    EXPECT_TRUE(writer->finish());
  }
  const std::string bytes = testing::readFile(folder / "odd.wav");
  // Three 24-bit frames take 9 bytes, plus one of padding. The data size leaves the pad byte out,
  // while the RIFF size takes it in: 9 + 1 + 44 - 8 = 46.
  ASSERT_EQ(bytes.size(), 44U + 9 + 1);
  EXPECT_EQ(bytes.substr(40, 4), number32(9));
  EXPECT_EQ(bytes.substr(4, 4), number32(9 + 1 + 44 - 8));
  EXPECT_EQ(bytes.back(), '\0');

  // A float file carries its frame count in the fact chunk; a writer released unfinished finishes.
  {
    auto writer =
        SoundFileWriter::create(folder / "float.wav", {8000, 2}, WAVFile::Encoding::float32, SoundContainer::wav);
    ASSERT_TRUE(writer);
    const std::vector<float> frames(10, 0.125F);
    ASSERT_TRUE(writer->write(frames.data(), 5));
  }
  const auto reader = WAVFile::Reader::open(folder / "float.wav");
  ASSERT_TRUE(reader) << reader.error().reason();
  // The data size is 5 frames of 2 channels at 4 bytes each, 40 in all. The fact chunk checked
  // below holds 5, counting frames rather than the 10 samples.
  EXPECT_EQ(reader->header(), (WAVFile::Header{{8000, 2}, WAVFile::Encoding::float32, 58, 40}));
  const WAVFile::HeaderLayout layout = WAVFile::headerLayout({8000, 2}, WAVFile::Encoding::float32);
  ASSERT_TRUE(layout.factOffset);
  EXPECT_EQ(testing::readFile(folder / "float.wav").substr(static_cast<std::size_t>(*layout.factOffset), 4),
            number32(5));
}

TEST(WAVFileTest, AReaderTrustsTheDataSizeOnlyAsFarAsTheFileReaches) {
  TemporaryFolder folder;
  WAVFile::HeaderLayout layout = WAVFile::headerLayout({16000, 1}, WAVFile::Encoding::int16);
  std::string bytes(layout.bytes.begin(), layout.bytes.end());
  bytes.replace(static_cast<std::size_t>(layout.dataSizeOffset), 4, number32(0xFFFFFFF0));
  // The length is passed because the bytes contain zeros, at which a plain C string would end.
  // They are three little-endian samples: 0x0001, 0xFFFF and 0x4000, or 1, -1 and 16384.
  bytes += std::string("\x01\x00\xff\xff\x00\x40", 6);
  testing::writeFile(folder / "cut.wav", bytes);
  auto reader = WAVFile::Reader::open(folder / "cut.wav");
  ASSERT_TRUE(reader) << reader.error().reason();
  EXPECT_EQ(reader->frameCount(), 3);
  // Larger than the file's three frames, so the first read comes back short and the next returns 0
  // for the end.
  std::vector<std::int16_t> samples(8);
  EXPECT_EQ(reader->read(std::span(samples)), 3);
  EXPECT_EQ((std::vector<std::int16_t>(samples.begin(), samples.begin() + 3)),
            (std::vector<std::int16_t>{1, -1, 16384}));
  EXPECT_EQ(reader->read(std::span(samples)), 0);
}

// The speech recogniser's scratch files have always carried this header; it must not change.
TEST(WAVFileTest, SixteenBitMonoIsTheClassicHeaderByteForByte) {
  // For 48000 frames of 2 bytes the data size is 96000, or 0x00017700, and the RIFF size is 36
  // more, 0x00017724. The rate 16000 is 0x3E80 and the bytes per second 32000 are 0x7D00.
  const std::vector<std::uint8_t> expected = {'R', 'I', 'F',  'F',  0x24, 0x77, 0x01, 0x00, 'W',  'A',  'V',
                                              'E', 'f', 'm',  't',  ' ',  16,   0,    0,    0,    1,    0,
                                              1,   0,   0x80, 0x3E, 0,    0,    0x00, 0x7D, 0,    0,    2,
                                              0,   16,  0,    'd',  'a',  't',  'a',  0x00, 0x77, 0x01, 0x00};
  TemporaryFolder folder;
  {
    auto writer =
        SoundFileWriter::create(folder / "speech.wav", {16000, 1}, WAVFile::Encoding::int16, SoundContainer::wav);
    ASSERT_TRUE(writer);
    const std::vector<float> silence(48000);
    ASSERT_TRUE(writer->write(silence.data(), 48000));
    ASSERT_TRUE(writer->finish());
  }
  const std::string bytes = testing::readFile(folder / "speech.wav");
  EXPECT_EQ(bytes.substr(0, 44), std::string(expected.begin(), expected.end()));
  EXPECT_EQ(WAVFile::headerLayout({16000, 1}, WAVFile::Encoding::int16).dataSizeOffset, 40);
}

TEST(WAVFileTest, SizeFieldsSaturate) {
  struct Case {
    std::int64_t frames;
    std::uint32_t riffSize;
    std::uint32_t dataSize;
  };
  // With a 44-byte header the RIFF size is the data size plus 36. 2147483629 frames of 2 bytes
  // give 4294967258 and 4294967294; one frame more takes the RIFF size to 2^32, which no longer
  // fits in 32 bits. A negative count is taken as 0, and for INT64_MAX even the product would
  // overflow 64 bits, so it can't simply be multiplied and then clamped.
  const std::vector<Case> cases = {
      {0, 36, 0},
      {-5, 36, 0},
      {2147483629, 4294967294U, 4294967258U},  // the last count whose RIFF size still fits
      {2147483630, 4294967295U, 4294967260U},  // the RIFF size saturates first
      {2147483648, 4294967295U, 4294967295U},
      {INT64_MAX, 4294967295U, 4294967295U},
  };
  for (const Case& test : cases) {
    const WAVFile::SizeFields sizes = WAVFile::sizeFields(44, test.frames, 2);
    EXPECT_EQ(sizes.riffSize, test.riffSize) << test.frames;
    EXPECT_EQ(sizes.dataSize, test.dataSize) << test.frames;
  }
  EXPECT_EQ(WAVFile::sizeFields(44, 3, 3), (WAVFile::SizeFields{9 + 1 + 36, 9, 3, true}));
}

}  // namespace
}  // namespace quorvel
