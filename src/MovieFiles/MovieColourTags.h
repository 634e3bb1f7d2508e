#pragma once
// The colour tags of a movie's pictures, as its first picture carries them: the coded stream's own over
// what the container says. Read from an untrusted file already opened for a player, through its
// descriptor at offsets of its own (pread), so that the descriptor's shared offset, which the player
// reads at, never moves. Only the QuickTime and Matroska families are read, and nothing the file names
// is opened.
#include <optional>

namespace quorvel {

// FFmpeg's numbering (AVColorSpace, AVColorRange, AVColorPrimaries); an absent field is untagged.
struct MovieColourTags {
  std::optional<int> matrix;
  std::optional<int> range;
  std::optional<int> primaries;

  bool operator==(const MovieColourTags&) const = default;
};

// None when the file is of no family read here, holds no video, or its first picture does not decode.
std::optional<MovieColourTags> readMovieColourTags(int descriptor);

}  // namespace quorvel
