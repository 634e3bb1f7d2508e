#pragma once
// Writes a 16-bit mono PCM WAV file front to back. While it is being written the header claims no
// sound, so a file left behind by an interrupted process reads as empty; `finish` puts the real
// counts in. Errors are errno values.
#include <cstdint>
#include <filesystem>
#include <span>

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/FileDescriptor.h"

namespace quorvel {

class WavWriter {
 public:
  // Replaces whatever is at `path` (a link there is replaced, never followed) by a new file that
  // only its owner may read, holding the header for no frames.
  static Expected<WavWriter, int> create(const std::filesystem::path& path, std::int64_t sampleRate);

  Expected<void, int> appendSamples(std::span<const std::int16_t> samples);
  // Zero frames, written in pieces of at most 64 KiB.
  Expected<void, int> appendSilence(std::int64_t frames);
  // Writes the header for the frames appended so far and closes the file.
  Expected<void, int> finish();

  std::int64_t frames() const { return frames_; }

 private:
  WavWriter(FileDescriptor file, std::int64_t sampleRate) : file_(std::move(file)), sampleRate_(sampleRate) {}

  FileDescriptor file_;
  std::int64_t sampleRate_;
  std::int64_t frames_ = 0;
};

}  // namespace quorvel
