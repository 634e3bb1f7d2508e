/*
 * Checks what the caller asks for, then hands the sound to a SoundFileWriter that does the
 * encoding and the file work. create() picks the container from the extension and maps the bit
 * depth to an encoding; both write() overloads refuse a finished writer and a bad count before
 * passing frames on. Whether the writer is closed is read from the inner writer, so the two cannot
 * disagree.
 */
#include "AudioFiles/PCMFileWriter.h"

#include <algorithm>
#include <cctype>

namespace quorvel {
namespace {

std::string lowerCasedExtension(const std::filesystem::path& url) {
  std::string extension = url.extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  // The character is taken as unsigned because std::tolower is undefined for negative values other
  // than EOF. "take.WAV" gives ".WAV", then "WAV", then "wav".
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
  return extension;
}

WAVFile::Encoding encodingOf(PCMBitDepth depth) {
  switch (depth) {
    case PCMBitDepth::float32:
      return WAVFile::Encoding::float32;
    case PCMBitDepth::int16:
      return WAVFile::Encoding::int16;
    case PCMBitDepth::int24:
      return WAVFile::Encoding::int24;
  }
  return WAVFile::Encoding::float32;
}

}  // namespace

Expected<PCMFileWriter, AudioFileError> PCMFileWriter::create(const std::filesystem::path& url, PCMFormat format,
                                                              PCMBitDepth bitDepth) {
  const std::string extension = lowerCasedExtension(url);
  // Extension and format are checked before the inner create(), which replaces whatever is at the
  // path, so a refused request leaves an existing file alone.
  if (extension != "wav" && extension != "caf") return unexpected(AudioFileError::unsupportedFileExtension(extension));
  if (!format.isValid()) return unexpected(AudioFileError::invalidFormat(format));
  auto writer = SoundFileWriter::create(url, format, encodingOf(bitDepth),
                                        extension == "wav" ? SoundContainer::wav : SoundContainer::caf);
  if (!writer) return unexpected(writer.error());
  return PCMFileWriter(std::move(*writer), format, bitDepth);
}

Expected<void, AudioFileError> PCMFileWriter::write(const float* interleaved, std::int64_t frameCount) {
  if (isClosed()) return unexpected(AudioFileError::writerClosed(url()));
  if (frameCount < 0) return unexpected(AudioFileError::invalidFrameCount(frameCount));
  return writer_.write(interleaved, frameCount);
}

Expected<void, AudioFileError> PCMFileWriter::write(const std::vector<float>& interleaved) {
  if (isClosed()) return unexpected(AudioFileError::writerClosed(url()));
  const auto count = static_cast<std::int64_t>(interleaved.size());
  // create() let through only a positive channel count, so the remainder is defined. Seven stereo
  // samples leave 1 and are refused; eight become 4 frames.
  if (count % format_.channelCount != 0) {
    return unexpected(AudioFileError::sampleCountMismatch(count, format_.channelCount));
  }
  return writer_.write(interleaved.data(), count / format_.channelCount);
}

Expected<void, AudioFileError> PCMFileWriter::finish() { return writer_.finish(); }

void PCMFileWriter::close() { writer_.close(); }

}  // namespace quorvel
