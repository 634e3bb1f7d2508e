#pragma once
// Decodes a movie's frames at a sampling interval and hands each to a visitor, one at a time.
#include <filesystem>
#include <functional>

#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "Understanding/Pictures/MovieFrame.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

class MovieFrameReading {
 public:
  // Awaited for each frame before the next one is decoded; an error ends the reading with that error.
  using Visitor = std::function<Task<Expected<void, UnderstandingError>>(MovieFrame)>;

  virtual ~MovieFrameReading() = default;

  // `every` is the sampling interval in seconds. Fails only with UnderstandingError: the visitor's
  // own, or `unreadable` for a movie that cannot be opened or decoded.
  virtual Task<Expected<void, UnderstandingError>> readFrames(std::filesystem::path ofMovieAt, double every,
                                                              Visitor visit) = 0;
};

}  // namespace quorvel
