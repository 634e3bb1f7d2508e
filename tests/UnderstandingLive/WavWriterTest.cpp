#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <vector>

#include "QuorvelCore/TemporaryFolder.h"
#include "TestMovie.h"
#include "UnderstandingLive/WavHeader.h"
#include "UnderstandingLive/WavWriter.h"

namespace quorvel {
namespace {

using testing::TemporaryFolder;

std::uint32_t numberAt(const std::array<std::uint8_t, wavHeaderSize>& header, std::size_t offset, int width) {
  std::uint32_t value = 0;
  for (int index = width - 1; index >= 0; --index) {
    value = (value << 8) | header[offset + static_cast<std::size_t>(index)];
  }
  return value;
}

TEST(WavHeaderTest, ThreeSecondsAtSixteenKilohertzIsByteExact) {
  const std::array<std::uint8_t, wavHeaderSize> expected = {
      'R', 'I', 'F', 'F', 0x24, 0x77, 0x01, 0x00, 'W', 'A',  'V',  'E',  'f',  'm',  't',
      ' ', 16,  0,   0,   0,    1,    0,    1,    0,   0x80, 0x3E, 0,    0,    0x00, 0x7D,
      0,   0,   2,   0,   16,   0,    'd',  'a',  't', 'a',  0x00, 0x77, 0x01, 0x00};
  const auto header = wavHeader(48000, 16000);
  EXPECT_EQ(header, expected);
  EXPECT_EQ(numberAt(header, 4, 4), 96036U);
  EXPECT_EQ(numberAt(header, 40, 4), 96000U);
}

TEST(WavHeaderTest, SizesSaturateAndNegativeCountsAreEmpty) {
  struct Case {
    std::int64_t frames;
    std::uint32_t riffSize;
    std::uint32_t dataSize;
  };
  const std::vector<Case> cases = {
      {0, 36, 0},
      {-5, 36, 0},
      {2147483629, 4294967294U, 4294967258U},  // the last count whose RIFF size still fits
      {2147483630, 4294967295U, 4294967260U},  // RIFF size saturates first
      {2147483648, 4294967295U, 4294967295U},
      {INT64_MAX, 4294967295U, 4294967295U},
  };
  for (const Case& c : cases) {
    const auto header = wavHeader(c.frames, 16000);
    EXPECT_EQ(numberAt(header, 4, 4), c.riffSize) << c.frames;
    EXPECT_EQ(numberAt(header, 40, 4), c.dataSize) << c.frames;
  }
}

TEST(WavWriterTest, WritesSilenceAndSamplesThenTheRealHeader) {
  TemporaryFolder folder;
  const auto path = folder / "sound.wav";
  auto writer = WavWriter::create(path, 16000);
  ASSERT_TRUE(writer);
  // Until finished the header claims no sound.
  const auto empty = wavHeader(0, 16000);
  EXPECT_EQ(testing::readFile(path), std::string(empty.begin(), empty.end()));

  const std::vector<std::int16_t> sound = {1, -1, 32767, -32768};
  ASSERT_TRUE(writer->appendSilence(40000));  // more than one 64 KiB block
  ASSERT_TRUE(writer->appendSamples(sound));
  ASSERT_TRUE(writer->finish());
  EXPECT_EQ(writer->frames(), 40004);

  const std::string bytes = testing::readFile(path);
  const auto header = wavHeader(40004, 16000);
  EXPECT_EQ(bytes.substr(0, 44), std::string(header.begin(), header.end()));
  const std::vector<std::int16_t> samples = testing::wavSamples(path);
  ASSERT_EQ(samples.size(), 40004U);
  EXPECT_TRUE(std::all_of(samples.begin(), samples.begin() + 40000, [](std::int16_t s) { return s == 0; }));
  EXPECT_EQ(std::vector<std::int16_t>(samples.begin() + 40000, samples.end()), sound);
}

TEST(WavWriterTest, ReplacesAFileOrLinkWithAPrivateFileAndNeverWritesThroughTheLink) {
  TemporaryFolder folder;
  const auto target = folder / "someone else's.txt";
  testing::writeFile(target, "keep me");
  const auto existing = folder / "existing.wav";
  testing::writeFile(existing, "old contents that are longer than a header ............");
  const auto link = folder / "link.wav";
  std::filesystem::create_symlink(target, link);

  for (const auto& path : {existing, link}) {
    auto writer = WavWriter::create(path, 16000);
    ASSERT_TRUE(writer) << path;
    ASSERT_TRUE(writer->finish());
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(testing::readFile(path).size(), wavHeaderSize);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U);
  }
  EXPECT_EQ(testing::readFile(target), "keep me");
}

TEST(WavWriterTest, RefusesToWriteWhatTheVolumeCannotSpare) {
  TemporaryFolder folder;
  const auto path = folder / "sound.wav";
  auto writer = WavWriter::create(path, 16000, std::numeric_limits<std::uint64_t>::max());
  ASSERT_TRUE(writer);
  const std::vector<std::int16_t> sound = {1, 2};
  EXPECT_EQ(writer->appendSamples(sound), unexpected(ENOSPC));
  EXPECT_EQ(writer->appendSilence(1), unexpected(ENOSPC));
  EXPECT_EQ(writer->frames(), 0);
  EXPECT_EQ(std::filesystem::file_size(path), wavHeaderSize);
}

TEST(WavWriterTest, ReportsWhyTheFileCannotBeMade) {
  TemporaryFolder folder;
  auto writer = WavWriter::create(folder / "missing" / "sound.wav", 16000);
  ASSERT_FALSE(writer);
  EXPECT_EQ(writer.error(), ENOENT);
}

}  // namespace
}  // namespace quorvel
