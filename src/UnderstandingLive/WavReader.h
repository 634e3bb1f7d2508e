#pragma once
// Reads the samples of a 16-bit mono PCM WAV file in pieces. The data chunk's size is trusted only
// while it fits the file: a header that claims no data (a file whose writer was interrupted) or a
// saturated size reads on to the end of the file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>

#include "AudioFiles/WAVFile.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

struct WavReadError {
  enum class Kind { notWav, readFailed };
  Kind kind = Kind::notWav;
  // The errno value of a failed read.
  int errorNumber = 0;

  std::string reason() const;
  bool operator==(const WavReadError&) const = default;
};

class WavReader {
 public:
  // `notWav` as well when the file cannot be opened as a regular file (not through a link) or holds
  // another sample format.
  static Expected<WavReader, WavReadError> open(const std::filesystem::path& path);

  std::int64_t sampleRate() const { return static_cast<std::int64_t>(reader_.header().format.sampleRate); }
  // Fills the front of `samples`; gives how many were read, 0 at the end.
  Expected<std::size_t, WavReadError> read(std::span<std::int16_t> samples);

 private:
  explicit WavReader(WAVFile::Reader reader) : reader_(std::move(reader)) {}

  WAVFile::Reader reader_;
};

}  // namespace quorvel
