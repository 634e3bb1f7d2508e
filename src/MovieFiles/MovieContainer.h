#pragma once
// A movie file opened for demuxing with FFmpeg as an untrusted one: read through its descriptor only
// (see UntrustedFile), in the QuickTime or Matroska family, with no other file or address that the
// movie may name ever opened, and its streams probed.
#include <cstdint>
#include <filesystem>

#include "AudioFiles/FFmpegInput.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileDescriptor.h"
#include "Understanding/UnderstandingError.h"

struct AVFormatContext;
struct AVPacket;

namespace quorvel {

class MovieContainer {
 public:
  // The containers movies are recorded and exported in, as FFmpeg's demuxer names.
  static constexpr const char* formats = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm";

  // `unreadable` when the file cannot be opened or is no movie of those families.
  static Expected<MovieContainer, UnderstandingError> open(const std::filesystem::path& path);
  // The same for a file already opened as an untrusted one.
  static Expected<MovieContainer, UnderstandingError> open(FileDescriptor file);

  AVFormatContext* format() const { return input_.format(); }

  // Whether all of a packet read from the file is there. A recording that stopped mid-write ends in a
  // sample cut short, which FFmpeg hands on flagged corrupt or reaching past the file's end, and which
  // no decoder takes.
  bool holdsWholeSample(const AVPacket& packet) const;

 private:
  MovieContainer(FFmpegInput input, std::int64_t fileSize) : input_(std::move(input)), fileSize_(fileSize) {}

  FFmpegInput input_;
  // Negative when unknown.
  std::int64_t fileSize_;
};

}  // namespace quorvel
