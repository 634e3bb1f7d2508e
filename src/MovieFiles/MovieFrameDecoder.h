#pragma once
// Decodes the video track of one movie file with FFmpeg, one frame after another, and hands out the
// frames asked for as BGRA pictures. Used from one thread at a time. The file is opened as an
// untrusted one: through its descriptor only, in the QuickTime or Matroska family, with no other
// file or address it may name ever opened, and frames above PictureLimits refused.
#include <array>
#include <filesystem>
#include <memory>
#include <optional>

#include "QuorvelCore/Expected.h"
#include "Understanding/Pictures/MovieFrame.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

class MovieFrameDecoder {
 public:
  // Seconds by which a frame presented before a target time still counts as lying on it.
  static constexpr double onTheMark = 0.0005;

  // `unreadable` when the file cannot be opened as a movie or its video cannot be decoded.
  static Expected<MovieFrameDecoder, UnderstandingError> open(const std::filesystem::path& path);

  MovieFrameDecoder(MovieFrameDecoder&&) noexcept;
  MovieFrameDecoder& operator=(MovieFrameDecoder&&) noexcept;
  ~MovieFrameDecoder();

  bool hasVideo() const;

  // How the track's pixels are turned or mirrored to be shown: the 2 × 2 part {a, b, c, d} of its
  // display matrix, which shows the point (x, y) at (a x + c y, b x + d y). Only quarter turns and
  // mirrors count; any other matrix, or none, leaves the pixels as they are ({1, 0, 0, 1}).
  std::array<int, 4> displayTurn() const;

  // The next decoded frame presented at or after `target` seconds (up to `onTheMark` before counts as
  // at), its time counted from the start of the track and never negative; earlier frames
  // are dropped unconverted. Nothing once the track has ended. Packets the decoder refuses are passed
  // over: `failed` with FFmpeg's error code when reading the file fails, or when the track ends without
  // one picture decoded and a packet was refused; `unreadable` when a frame cannot be converted.
  Expected<std::optional<MovieFrame>, UnderstandingError> frameAtOrAfter(double target);

 private:
  struct State;
  explicit MovieFrameDecoder(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace quorvel
