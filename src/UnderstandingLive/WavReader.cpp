/*
 * Opens a sound file through WAVFile::Reader, turns away whatever is not 16-bit mono, and passes
 * reads on to that reader. Failures of the layer below come back as one of two kinds of
 * WavReadError, which reason() puts into words.
 */
#include "UnderstandingLive/WavReader.h"

#include <cerrno>

namespace quorvel {

std::string WavReadError::reason() const {
  if (kind == Kind::readFailed) {
    return "The sound file could not be read (error " + std::to_string(errorNumber) + ").";
  }
  return "The file is not a 16-bit mono PCM WAV file.";
}

Expected<WavReader, WavReadError> WavReader::open(const std::filesystem::path& path) {
  auto reader = WAVFile::Reader::open(path);
  // The open result is tested first, because there is a header to look at only after it succeeded.
  if (!reader || reader->header().encoding != WAVFile::Encoding::int16 || reader->header().format.channelCount != 1) {
    return unexpected(WavReadError{WavReadError::Kind::notWav, 0});
  }
  return WavReader(std::move(*reader));
}

Expected<std::size_t, WavReadError> WavReader::read(std::span<std::int16_t> samples) {
  const auto frames = reader_.read(samples);
  // The sound-file layer words its failures; the errno behind them is not kept.
  if (!frames) return unexpected(WavReadError{WavReadError::Kind::readFailed, EIO});
  return static_cast<std::size_t>(*frames);
}

}  // namespace quorvel
