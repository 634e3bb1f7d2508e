#pragma once
// Streams interleaved 32-bit float frames into a ".wav" or ".caf" file at a chosen sample size. Create,
// write any number of times, then finish() to learn whether the file is whole.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "AudioFiles/AudioFileError.h"
#include "AudioFiles/PCMFormat.h"
#include "AudioFiles/SoundFileWriter.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class PCMFileWriter {
 public:
  static constexpr std::int64_t chunkCapacity = SoundFileWriter::blockFrames;

  // The container follows the extension, in any letter case.
  static Expected<PCMFileWriter, AudioFileError> create(const std::filesystem::path& url, PCMFormat format,
                                                        PCMBitDepth bitDepth);

  Expected<void, AudioFileError> write(const float* interleaved, std::int64_t frameCount);
  // `sampleCountMismatch` (nothing written) unless the samples make whole frames.
  Expected<void, AudioFileError> write(const std::vector<float>& interleaved);
  // Puts the file's sizes in place and closes it; `writeFailed` when that failed, so that the file's
  // header cannot be trusted. Later calls, and close(), do nothing.
  Expected<void, AudioFileError> finish();
  // finish() whose failure is logged rather than returned. Releasing the writer does the same.
  void close();

  const std::filesystem::path& url() const { return writer_.url(); }
  PCMFormat format() const { return format_; }
  PCMBitDepth bitDepth() const { return bitDepth_; }
  std::int64_t framesWritten() const { return writer_.framesWritten(); }
  bool isClosed() const { return writer_.isFinished(); }

 private:
  PCMFileWriter(SoundFileWriter writer, PCMFormat format, PCMBitDepth bitDepth)
      : writer_(std::move(writer)), format_(format), bitDepth_(bitDepth) {}

  SoundFileWriter writer_;
  PCMFormat format_;
  PCMBitDepth bitDepth_;
};

}  // namespace quorvel
