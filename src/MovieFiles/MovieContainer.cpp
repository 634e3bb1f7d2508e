/*
 * Both ways in end at one FFmpeg input over an open descriptor, and the size measured there is
 * what packets are later checked against.
 */
#include "MovieFiles/MovieContainer.h"

#include <cerrno>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include "QuorvelCore/Files/UntrustedFile.h"

namespace quorvel {

Expected<MovieContainer, UnderstandingError> MovieContainer::open(const std::filesystem::path& path) {
  auto file = UntrustedFile::open(path);
  if (!file) return unexpected(UnderstandingError::unreadable());
  return open(std::move(*file));
}

Expected<MovieContainer, UnderstandingError> MovieContainer::open(FileDescriptor file) {
  auto input = FFmpegInput::open(std::move(file), formats);
  if (!input) {
    if (input.error() == AVERROR(ENOMEM)) return unexpected(UnderstandingError::failed(ENOMEM));
    return unexpected(UnderstandingError::unreadable());
  }
  const std::int64_t fileSize = avio_size(input->format()->pb);
  return MovieContainer(std::move(*input), fileSize);
}

bool MovieContainer::holdsWholeSample(const AVPacket& packet) const {
  if ((packet.flags & AV_PKT_FLAG_CORRUPT) != 0) return false;
  // An unknown file size or packet position, either one negative, lets the packet pass; otherwise
  // 200 bytes at position 900 need a file of at least 1100.
  return fileSize_ < 0 || packet.pos < 0 || packet.pos + packet.size <= fileSize_;
}

}  // namespace quorvel
