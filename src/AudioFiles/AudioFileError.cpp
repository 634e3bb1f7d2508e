/*
 * Builds the failure values of sound-file work and words them for a reader. Each maker sets the
 * kind and just the fields that kind uses, leaving the others at their defaults, so unused fields
 * play no part when two failures are compared. reason() later picks the sentence by kind and fills
 * those fields in. The two functions at the end turn an errno or AVERROR value into the closing
 * words of such a sentence, which callers pass in as the reason text.
 */
#include "AudioFiles/AudioFileError.h"

#include <cerrno>
#include <cstring>

extern "C" {
#include <libavutil/error.h>
}

#include "QuorvelCore/FFmpeg/FFmpegErrorText.h"

namespace quorvel {

// The extension comes without its dot, which reason() adds: mp3 reads as ".mp3", and an empty one
// as a file without an extension.
AudioFileError AudioFileError::unsupportedFileExtension(std::string extension) {
  return {.kind = Kind::unsupportedFileExtension, .text = std::move(extension)};
}
AudioFileError AudioFileError::invalidFormat(PCMFormat format) {
  return {.kind = Kind::invalidFormat, .format = format};
}
AudioFileError AudioFileError::invalidSampleRate(double rate) {
  return {.kind = Kind::invalidSampleRate, .sampleRate = rate};
}
AudioFileError AudioFileError::fileNotFound(std::filesystem::path url) {
  return {.kind = Kind::fileNotFound, .url = std::move(url)};
}
AudioFileError AudioFileError::cannotOpenFile(std::filesystem::path url, std::string reason) {
  return {.kind = Kind::cannotOpenFile, .url = std::move(url), .text = std::move(reason)};
}
AudioFileError AudioFileError::cannotCreateFile(std::filesystem::path url, std::string reason) {
  return {.kind = Kind::cannotCreateFile, .url = std::move(url), .text = std::move(reason)};
}
AudioFileError AudioFileError::readFailed(std::filesystem::path url, std::string reason) {
  return {.kind = Kind::readFailed, .url = std::move(url), .text = std::move(reason)};
}
AudioFileError AudioFileError::writeFailed(std::filesystem::path url, std::string reason) {
  return {.kind = Kind::writeFailed, .url = std::move(url), .text = std::move(reason)};
}
AudioFileError AudioFileError::writerClosed(std::filesystem::path url) {
  return {.kind = Kind::writerClosed, .url = std::move(url)};
}
// The samples go into count, which invalidFrameCount uses for frames, so count means something
// only together with kind.
AudioFileError AudioFileError::sampleCountMismatch(std::int64_t sampleCount, std::int64_t channelCount) {
  return {.kind = Kind::sampleCountMismatch, .count = sampleCount, .channelCount = channelCount};
}
AudioFileError AudioFileError::invalidFrameCount(std::int64_t count) {
  return {.kind = Kind::invalidFrameCount, .count = count};
}
AudioFileError AudioFileError::bufferAllocationFailed(PCMFormat format) {
  return {.kind = Kind::bufferAllocationFailed, .format = format};
}
AudioFileError AudioFileError::conversionFailed(std::string reason) {
  return {.kind = Kind::conversionFailed, .text = std::move(reason)};
}

// Texts from systemErrorReason and ffmpegErrorReason bring their own full stop, so the cases that
// end in text add none. A missing file is shown by its whole path, the other files by name alone.
std::string AudioFileError::reason() const {
  const std::string name = url.filename().string();
  switch (kind) {
    case Kind::unsupportedFileExtension:
      return "Audio can only be written to .wav or .caf files, not " +
             (text.empty() ? std::string("a file without an extension") : "a \u201C." + text + "\u201D file") + ".";
    case Kind::invalidFormat:
      return "The audio format is invalid: the sample rate must be positive and there must be at least one channel "
             "(got " +
             rateText(format.sampleRate) + " Hz and " + std::to_string(format.channelCount) + " channels).";
    case Kind::invalidSampleRate:
      return "The target sample rate must be a positive number (got " + rateText(sampleRate) + " Hz).";
    case Kind::fileNotFound:
      return "There is no audio file at " + url.string() + ".";
    case Kind::cannotOpenFile:
      return "The audio file " + name + " could not be opened: " + text;
    case Kind::cannotCreateFile:
      return "The audio file " + name + " could not be created: " + text;
    case Kind::readFailed:
      return "Reading " + name + " failed: " + text;
    case Kind::writeFailed:
      return "Writing " + name + " failed: " + text;
    case Kind::writerClosed:
      return "The audio file " + name + " is already closed; nothing more can be written to it.";
    // Seven samples in two channels, for instance, make three frames and leave one sample over.
    case Kind::sampleCountMismatch:
      return std::to_string(count) + " samples cannot be split into whole frames of " + std::to_string(channelCount) +
             " channels; the sample count must be a multiple of the channel count.";
    case Kind::invalidFrameCount:
      return std::to_string(count) + " is not a valid number of frames.";
    case Kind::bufferAllocationFailed:
      return "No audio buffer could be allocated for " + rateText(format.sampleRate) + " Hz, " +
             std::to_string(format.channelCount) + " channels.";
    case Kind::conversionFailed:
      return "Changing the sample rate failed: " + text;
  }
  // With no default above, a compiler can warn when a new Kind has no sentence; only a value
  // outside the enumeration gets here.
  return text;
}

// Takes errno as the system gives it, positive. The words start in lower case because they follow
// a colon in reason().
std::string systemErrorReason(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
      return "there is no file at that path.";
    case EACCES:
    case EPERM:
      return "you do not have permission to access that location.";
    case EMFILE:
    case ENFILE:
      return "too many files are open.";
    case ENOSPC:
    // A used-up quota stops writing just as a full disk does, so both share a sentence.
    case EDQUOT:
      return "the disk is full.";
    case ENOMEM:
      return "there is not enough memory.";
    case ENAMETOOLONG:
    case ENOTDIR:
    case ELOOP:
      return "the path is not valid.";
    case EINVAL:
      return "the file is not a regular file.";
    default:
      // strerror's text has no closing full stop and may lie in a buffer that a later call
      // overwrites, hence the copy.
      return std::string(std::strerror(errorNumber)) + ".";
  }
}

std::string ffmpegErrorReason(int averror) {
  switch (averror) {
    case AVERROR_INVALIDDATA:
      return "it is damaged or is not a complete audio file.";
    case AVERROR_DECODER_NOT_FOUND:
      return "its audio data is in a format this tool cannot decode.";
    case AVERROR_DEMUXER_NOT_FOUND:
    case AVERROR_STREAM_NOT_FOUND:
      return "it is not an audio file this tool can read.";
    case AVERROR_EOF:
      return "it ends sooner than its header says.";
    default:
      break;
  }
  // FFmpeg passes system errors on as negated errno values, while its own codes are four-character
  // tags of far greater size, so the range tells them apart: -2 becomes errno 2, ENOENT, but
  // AVERROR_EOF is about -541 million.
  if (averror < 0 && averror > -4096) return systemErrorReason(AVUNERROR(averror));
  return ffmpegErrorText(averror) + ".";
}

}  // namespace quorvel
