#pragma once
// Reads sound files (WAV, CAF and the other plain audio containers FFmpeg demuxes) as interleaved
// 32-bit floats at their own rate and channel count. Each call opens the file anew.
#include <cstdint>
#include <filesystem>

#include "AudioFiles/AudioFileError.h"
#include "AudioFiles/PCMAudio.h"
#include "AudioFiles/PCMFormat.h"
#include "QuorvelCore/Expected.h"

namespace quorvel::PCMFileReader {

Expected<PCMAudio, AudioFileError> read(const std::filesystem::path& url);
// The frames [begin, end), clamped to the file; an empty or reversed range gives no samples.
Expected<PCMAudio, AudioFileError> read(const std::filesystem::path& url, std::int64_t begin, std::int64_t end);
// As stored.
Expected<PCMFormat, AudioFileError> format(const std::filesystem::path& url);
Expected<std::int64_t, AudioFileError> frameCount(const std::filesystem::path& url);

}  // namespace quorvel::PCMFileReader
