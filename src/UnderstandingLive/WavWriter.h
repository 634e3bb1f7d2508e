#pragma once
// Writes a 16-bit mono PCM WAV file front to back, in the classic 44-byte layout. While it is being
// written the header claims no sound, which readers take as sound that runs to the end of the file;
// `finish` puts the real counts in. Errors are errno values.
//
// Scratch files often live on a memory-backed volume, so every write first asks the volume for room
// and leaves some of it free for everyone else: a write that would cut into that is refused with
// ENOSPC before any of it is written.
#include <cstdint>
#include <filesystem>
#include <span>

#include "AudioFiles/WAVFile.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileDescriptor.h"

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
  WavWriter(FileDescriptor file, WAVFile::HeaderLayout layout, std::uint64_t keptFree)
      : file_(std::move(file)), layout_(std::move(layout)), keptFree_(keptFree) {}

  // Writes whole frames after those written so far.
  Expected<void, int> append(std::span<const std::uint8_t> bytes);

  // ENOSPC when `bytes` more would leave less than `keptFree_` of the volume free.
  Expected<void, int> checkRoom(std::uint64_t bytes) const;

  FileDescriptor file_;
  WAVFile::HeaderLayout layout_;
  std::uint64_t keptFree_;
  std::int64_t frames_ = 0;
};

}  // namespace quorvel
