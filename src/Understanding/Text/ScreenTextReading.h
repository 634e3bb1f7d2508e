#pragma once
// Reads the text shown in a movie's frames, as timed spans.
#include <filesystem>

#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "Understanding/Text/ShownText.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

class ScreenTextReading {
 public:
  virtual ~ScreenTextReading() = default;

  // Fails only with UnderstandingError (`unreadable` for a movie that cannot be opened or decoded).
  virtual Task<Expected<OnScreenText, UnderstandingError>> readScreenText(std::filesystem::path ofMovieAt) = 0;
};

}  // namespace quorvel
