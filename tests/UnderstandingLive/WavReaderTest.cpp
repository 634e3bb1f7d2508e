#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QuorvelCore/TemporaryFolder.h"
#include "SpeechWavHeader.h"
#include "UnderstandingLive/WavReader.h"
#include "UnderstandingLive/WavWriter.h"

namespace quorvel {
namespace {

using testing::TemporaryFolder;

std::vector<std::int16_t> readAll(WavReader& reader) {
  std::vector<std::int16_t> all;
  std::vector<std::int16_t> piece(3);
  for (;;) {
    const auto count = reader.read(piece);
    EXPECT_TRUE(count);
    if (!count || *count == 0) {
      return all;
    }
    all.insert(all.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(*count));
  }
}

TEST(WavReaderTest, ReadsWhatTheWriterWrote) {
  TemporaryFolder folder;
  const std::vector<std::int16_t> sound = {1, -2, 300, -32768, 32767, 0, 7};
  auto writer = WavWriter::create(folder / "sound.wav", 22050);
  ASSERT_TRUE(writer && writer->appendSamples(sound) && writer->finish());
  // Bytes after the data chunk are not sound.
  testing::writeFile(folder / "trailing.wav", testing::readFile(folder / "sound.wav") + "LIST");

  for (const char* name : {"sound.wav", "trailing.wav"}) {
    auto reader = WavReader::open(folder / name);
    ASSERT_TRUE(reader) << name;
    EXPECT_EQ(reader->sampleRate(), 22050);
    EXPECT_EQ(readAll(*reader), sound) << name;
  }
}

TEST(WavReaderTest, AHeaderThatClaimsNoSoundReadsToTheEndOfTheFile) {
  TemporaryFolder folder;
  testing::writeFile(folder / "interrupted.wav",
                     testing::speechWavHeader(0, 16000) + std::string("\x05\x00\x06\x00", 4));
  auto reader = WavReader::open(folder / "interrupted.wav");
  ASSERT_TRUE(reader);
  EXPECT_EQ(readAll(*reader), (std::vector<std::int16_t>{5, 6}));
}

TEST(WavReaderTest, RefusesOtherFiles) {
  TemporaryFolder folder;
  std::string stereo = testing::speechWavHeader(1, 16000);
  stereo[22] = 2;
  std::string eightBits = testing::speechWavHeader(1, 16000);
  eightBits[34] = 8;
  std::string compressed = testing::speechWavHeader(1, 16000);
  compressed[20] = 3;
  const std::vector<std::string> contents = {"", "RIFF", stereo, eightBits, compressed, "not a sound file at all, no"};
  for (std::size_t index = 0; index < contents.size(); ++index) {
    const auto path = folder / ("file" + std::to_string(index));
    testing::writeFile(path, contents[index]);
    const auto reader = WavReader::open(path);
    ASSERT_FALSE(reader) << index;
    EXPECT_EQ(reader.error().kind, WavReadError::Kind::notWav);
  }
  EXPECT_FALSE(WavReader::open(folder / "missing.wav"));
}

}  // namespace
}  // namespace quorvel
