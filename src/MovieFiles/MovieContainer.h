#pragma once
// A movie file opened for demuxing with FFmpeg as an untrusted one: read through its descriptor only
// (see UntrustedFile), in the QuickTime or Matroska family, with no other file or address that the
// movie may name ever opened, and its streams probed.
#include <filesystem>

#include "AudioFiles/FFmpegInput.h"
#include "QuorvelCore/Expected.h"
#include "Understanding/UnderstandingError.h"

struct AVFormatContext;

namespace quorvel {

class MovieContainer {
 public:
  // `unreadable` when the file cannot be opened or is no movie of those families.
  static Expected<MovieContainer, UnderstandingError> open(const std::filesystem::path& path);

  AVFormatContext* format() const { return input_.format(); }

 private:
  explicit MovieContainer(FFmpegInput input) : input_(std::move(input)) {}

  FFmpegInput input_;
};

}  // namespace quorvel
