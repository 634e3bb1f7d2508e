#include "MovieFiles/MovieContainer.h"

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
}

#include "QuorvelCore/UntrustedFile.h"

namespace quorvel {
namespace {

// The containers movies are recorded and exported in.
constexpr const char* movieFormats = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm";

}  // namespace

Expected<MovieContainer, UnderstandingError> MovieContainer::open(const std::filesystem::path& path) {
  auto file = UntrustedFile::open(path);
  if (!file) return unexpected(UnderstandingError::unreadable());
  auto input = FFmpegInput::open(std::move(*file), movieFormats);
  if (!input) {
    if (input.error() == AVERROR(ENOMEM)) return unexpected(UnderstandingError::failed(ENOMEM));
    return unexpected(UnderstandingError::unreadable());
  }
  return MovieContainer(std::move(*input));
}

}  // namespace quorvel
