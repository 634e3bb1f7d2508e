#pragma once
// The 44-byte header of a finished 16-bit mono WAV file, the form the speech scratch files take.
#include <cstddef>
#include <cstdint>
#include <string>

#include "AudioFiles/WAVFile.h"

namespace quorvel::testing {

inline constexpr std::size_t speechWavHeaderSize = 44;

inline std::string speechWavHeader(std::int64_t frames, std::int64_t sampleRate) {
  WAVFile::HeaderLayout layout = WAVFile::headerLayout({static_cast<double>(sampleRate), 1}, WAVFile::Encoding::int16);
  const WAVFile::SizeFields sizes = WAVFile::sizeFields(static_cast<std::int64_t>(layout.bytes.size()), frames, 2);
  for (int index = 0; index < 4; ++index) {
    layout.bytes[static_cast<std::size_t>(4 + index)] = static_cast<std::uint8_t>(sizes.riffSize >> (8 * index));
    layout.bytes[static_cast<std::size_t>(layout.dataSizeOffset + index)] =
        static_cast<std::uint8_t>(sizes.dataSize >> (8 * index));
  }
  return {layout.bytes.begin(), layout.bytes.end()};
}

}  // namespace quorvel::testing
