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

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/FileDescriptor.h"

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
  // `notWav` as well when the file cannot be opened as an untrusted one (see UntrustedFile) or holds
  // another sample format.
  static Expected<WavReader, WavReadError> open(const std::filesystem::path& path);

  std::int64_t sampleRate() const { return sampleRate_; }
  // Fills the front of `samples`; gives how many were read, 0 at the end.
  Expected<std::size_t, WavReadError> read(std::span<std::int16_t> samples);

 private:
  WavReader(FileDescriptor file, std::int64_t sampleRate, std::uint64_t remainingBytes)
      : file_(std::move(file)), sampleRate_(sampleRate), remainingBytes_(remainingBytes) {}

  FileDescriptor file_;
  std::int64_t sampleRate_;
  std::uint64_t remainingBytes_;
};

}  // namespace quorvel
