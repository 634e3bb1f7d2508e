#pragma once
// Writes a 16-bit mono PCM WAV file front to back. While it is being written the header claims no
// sound, so a file left behind by an interrupted process reads as empty; `finish` puts the real
// counts in. Errors are errno values.
//
// Scratch files often live on a memory-backed volume, so every write first asks the volume for room
// and leaves some of it free for everyone else: a write that would cut into that is refused with
// ENOSPC before any of it is written.
#include <cstdint>
#include <filesystem>
#include <span>

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/FileDescriptor.h"

namespace quorvel {

class WavWriter {
 public:
  // Bytes of the volume that the writer's samples and silence never take.
  static constexpr std::uint64_t defaultKeptFree = std::uint64_t{64} << 20;

  // Replaces whatever is at `path` (a link there is replaced, never followed) by a new file that
  // only its owner may read, holding the header for no frames.
  static Expected<WavWriter, int> create(const std::filesystem::path& path, std::int64_t sampleRate,
                                         std::uint64_t keptFree = defaultKeptFree);

  Expected<void, int> appendSamples(std::span<const std::int16_t> samples);
  // Zero frames, written in pieces of at most 64 KiB.
  Expected<void, int> appendSilence(std::int64_t frames);
  // Writes the header for the frames appended so far and closes the file.
  Expected<void, int> finish();

  std::int64_t frames() const { return frames_; }

 private:
  WavWriter(FileDescriptor file, std::int64_t sampleRate, std::uint64_t keptFree)
      : file_(std::move(file)), sampleRate_(sampleRate), keptFree_(keptFree) {}

  // ENOSPC when `bytes` more would leave less than `keptFree_` of the volume free.
  Expected<void, int> checkRoom(std::uint64_t bytes) const;

  FileDescriptor file_;
  std::int64_t sampleRate_;
  std::uint64_t keptFree_;
  std::int64_t frames_ = 0;
};

}  // namespace quorvel
