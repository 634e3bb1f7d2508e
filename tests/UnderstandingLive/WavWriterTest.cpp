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
#include "SpeechWavHeader.h"
#include "TestMovie.h"
#include "UnderstandingLive/WavWriter.h"

namespace quorvel {
namespace {

using testing::TemporaryFolder;

TEST(WavWriterTest, WritesSilenceAndSamplesThenTheRealHeader) {
  TemporaryFolder folder;
  const auto path = folder / "sound.wav";
  auto writer = WavWriter::create(path, 16000);
  ASSERT_TRUE(writer);
  // Until finished the header claims no sound.
  EXPECT_EQ(testing::readFile(path), testing::speechWavHeader(0, 16000));

  const std::vector<std::int16_t> sound = {1, -1, 32767, -32768};
  ASSERT_TRUE(writer->appendSilence(40000));  // more than one 64 KiB block
  ASSERT_TRUE(writer->appendSamples(sound));
  ASSERT_TRUE(writer->finish());
  EXPECT_EQ(writer->frames(), 40004);

  const std::string bytes = testing::readFile(path);
  EXPECT_EQ(bytes.substr(0, 44), testing::speechWavHeader(40004, 16000));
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
    EXPECT_EQ(testing::readFile(path).size(), testing::speechWavHeaderSize);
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
  EXPECT_EQ(std::filesystem::file_size(path), testing::speechWavHeaderSize);
}

TEST(WavWriterTest, ReportsWhyTheFileCannotBeMade) {
  TemporaryFolder folder;
  auto writer = WavWriter::create(folder / "missing" / "sound.wav", 16000);
  ASSERT_FALSE(writer);
  EXPECT_EQ(writer.error(), ENOENT);
}

}  // namespace
}  // namespace quorvel
