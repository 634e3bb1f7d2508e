#pragma once
// Decodes every sound track of a movie file and converts it to mono float samples in [-1, 1] at one
// sample rate (the mean of the track's channels). Sound comes block by block in the file's order,
// each block with its track and, where the file leaves a gap in a track's sound or the track begins,
// the time in seconds at which the block begins on the movie's time line.
//
// Movie files are untrusted: they are opened as a MovieContainer, and decoded frames have a size
// limit.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "QuorvelCore/Expected.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

class MovieSoundReader {
 public:
  struct Block {
    std::size_t track = 0;
    // Absent: the block follows the track's previous one.
    std::optional<double> start;
    std::span<const float> samples;
  };
  using Visitor = std::function<void(const Block&)>;

  // Nothing when the movie has no sound track. `unreadable` when the file is missing, is not a
  // plain file, or cannot be decoded (see MovieContainer for what counts as a movie).
  static Expected<std::optional<MovieSoundReader>, UnderstandingError> open(const std::filesystem::path& movie,
                                                                            int sampleRate);

  MovieSoundReader(MovieSoundReader&&) noexcept;
  MovieSoundReader& operator=(MovieSoundReader&&) noexcept;
  ~MovieSoundReader();

  std::size_t trackCount() const;
  // Where the movie ends on its time line, in seconds, when the file says.
  std::optional<double> endSeconds() const;

  // Reads one packet of the file and hands its sound to `visit`. At the end of the file it hands
  // over the sound still held by the decoders and converters and gives false. A read error is
  // `failed` with its errno value, or with the FFmpeg error code where there is none.
  Expected<bool, UnderstandingError> readNext(const Visitor& visit);

 private:
  struct State;
  explicit MovieSoundReader(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace quorvel
