#pragma once
// A media file opened for demuxing with FFmpeg as an untrusted one: read through its open descriptor
// only, by the demuxers listed and no other, with no file or address that the file may name ever
// opened, and its streams probed.
#include <memory>

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileDescriptor.h"

struct AVFormatContext;

namespace quorvel {

class FFmpegInput {
 public:
  // `formats`: FFmpeg's comma-separated demuxer names. Fails with an AVERROR value.
  static Expected<FFmpegInput, int> open(FileDescriptor file, const char* formats);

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
