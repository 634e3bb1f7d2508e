#pragma once
// Every failure of sound-file work, each with a fixed English sentence.
#include <cstdint>
#include <filesystem>
#include <string>

#include "AudioFiles/PCMFormat.h"

namespace quorvel {

struct AudioFileError {
  enum class Kind {
    unsupportedFileExtension,  // text: the extension, lower-cased
    invalidFormat,             // format
    invalidSampleRate,         // sampleRate
    fileNotFound,              // url
    cannotOpenFile,            // url, text: the reason
    cannotCreateFile,          // url, text
    readFailed,                // url, text
    writeFailed,               // url, text
    writerClosed,              // url
    sampleCountMismatch,       // count: samples, channelCount
    invalidFrameCount,         // count
    bufferAllocationFailed,    // format
    conversionFailed,          // text
  };

  Kind kind = Kind::readFailed;
  std::filesystem::path url{};
  std::string text{};
  PCMFormat format{};
  double sampleRate = 0;
  std::int64_t count = 0;
  std::int64_t channelCount = 0;

  static AudioFileError unsupportedFileExtension(std::string extension);
  static AudioFileError invalidFormat(PCMFormat format);
  static AudioFileError invalidSampleRate(double rate);
  static AudioFileError fileNotFound(std::filesystem::path url);
  static AudioFileError cannotOpenFile(std::filesystem::path url, std::string reason);
  static AudioFileError cannotCreateFile(std::filesystem::path url, std::string reason);
  static AudioFileError readFailed(std::filesystem::path url, std::string reason);
  static AudioFileError writeFailed(std::filesystem::path url, std::string reason);
  static AudioFileError writerClosed(std::filesystem::path url);
  static AudioFileError sampleCountMismatch(std::int64_t sampleCount, std::int64_t channelCount);
  static AudioFileError invalidFrameCount(std::int64_t count);
  static AudioFileError bufferAllocationFailed(PCMFormat format);
  static AudioFileError conversionFailed(std::string reason);

  std::string reason() const;
  bool operator==(const AudioFileError&) const = default;
};

// The sentence for a failed system call (an errno value) or FFmpeg call (an AVERROR value, negative).
std::string systemErrorReason(int errorNumber);
std::string ffmpegErrorReason(int averror);

}  // namespace quorvel
