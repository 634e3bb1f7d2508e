#pragma once
// A movie frame reader that visits a fixed list of frames, whatever the movie and the interval, for
// previews and tests. With an error set it fails before any frame.
#include <filesystem>
#include <optional>
#include <vector>

#include "Understanding/Pictures/MovieFrame.h"
#include "Understanding/Pictures/MovieFrameReading.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

class ScriptedFrameReader final : public MovieFrameReading {
 public:
  explicit ScriptedFrameReader(std::vector<MovieFrame> frames, std::optional<UnderstandingError> error = std::nullopt)
      : frames_(std::move(frames)), error_(error) {}

  // Stops with the first error a visit gives.
  Task<Expected<void, UnderstandingError>> readFrames(std::filesystem::path ofMovieAt, double every,
                                                      Visitor visit) override;

 private:
  std::vector<MovieFrame> frames_;
  std::optional<UnderstandingError> error_;
};

}  // namespace quorvel
