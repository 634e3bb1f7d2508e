#pragma once
// A media file opened for demuxing with FFmpeg as an untrusted one: read through its open descriptor
// only, by the demuxers listed and no other, with no file or address that the file may name ever
// opened. It reads at offsets of its own (pread), so that the descriptor's shared offset, which another
// reader of the same open file may read at, never moves.
#include <memory>

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileDescriptor.h"

struct AVFormatContext;

namespace quorvel {

class FFmpegInput {
 public:
  // Probed: FFmpeg reads into the streams to learn what their headers leave out. As declared: only the
  // container's headers are read, for a reader that needs no more than what it decodes itself.
  enum class Streams { probed, asDeclared };

  // `formats`: FFmpeg's comma-separated demuxer names. Fails with an AVERROR value.
  static Expected<FFmpegInput, int> open(FileDescriptor file, const char* formats, Streams streams = Streams::probed);

  FFmpegInput(FFmpegInput&&) noexcept;
  FFmpegInput& operator=(FFmpegInput&&) noexcept;
  ~FFmpegInput();

  AVFormatContext* format() const;

 private:
  struct State;
  explicit FFmpegInput(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace quorvel
