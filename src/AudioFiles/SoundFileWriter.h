#pragma once
// Writes interleaved float frames into a WAV or CAF file front to back: the header first with its
// sizes still open, then the encoded samples, and at the end the sizes put in place. Until then a
// file left by an interrupted process still reads (its sizes say "to the end of the file" or 0).
#include <cstdint>
#include <filesystem>
#include <vector>

#include "AudioFiles/AudioFileError.h"
#include "AudioFiles/PCMFormat.h"
#include "AudioFiles/WAVFile.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileDescriptor.h"

namespace quorvel {

enum class SoundContainer { wav, caf };

class SoundFileWriter {
 public:
  // Frames encoded per write to the file; the staging room is made once, for this many.
  static constexpr std::int64_t blockFrames = 16384;

  // Replaces what is at `url` (a link there is replaced, never followed). `cannotCreateFile` on failure.
  static Expected<SoundFileWriter, AudioFileError> create(const std::filesystem::path& url, PCMFormat format,
                                                          WAVFile::Encoding encoding, SoundContainer container);

  SoundFileWriter(SoundFileWriter&&) noexcept = default;
  SoundFileWriter& operator=(SoundFileWriter&&) = delete;
  SoundFileWriter(const SoundFileWriter&) = delete;
  SoundFileWriter& operator=(const SoundFileWriter&) = delete;
  // Closes a file still open.
  ~SoundFileWriter();

  // Writes `frameCount` frames of `format.channelCount` samples; `writeFailed` when the file refuses.
  // Blocks written before a failure stay written and counted.
  Expected<void, AudioFileError> write(const float* interleaved, std::int64_t frameCount);
  // Puts the sizes in place and closes the file, once; later calls do nothing. `writeFailed` when a
  // size could not be written or the close reported an error: the file's header is then not to be trusted.
  Expected<void, AudioFileError> finish();

  // finish() whose failure is logged rather than returned.
  void close();

  bool isFinished() const { return !file_.isOpen(); }
  std::int64_t framesWritten() const { return framesWritten_; }
  const std::filesystem::path& url() const { return url_; }

 private:
  SoundFileWriter(std::filesystem::path url, FileDescriptor file, WAVFile::Encoding encoding, std::int64_t channelCount,
                  SoundContainer container, WAVFile::HeaderLayout layout);
  Expected<void, int> putSizes();

  std::filesystem::path url_;
  FileDescriptor file_;
  WAVFile::Encoding encoding_;
  std::int64_t channelCount_;
  std::int64_t bytesPerFrame_;
  SoundContainer container_;
  // A CAF header uses `bytes` and `dataSizeOffset` (of its 64-bit size) only.
  WAVFile::HeaderLayout layout_;
  std::vector<std::uint8_t> staging_;
  std::int64_t framesWritten_ = 0;
};

}  // namespace quorvel
