#pragma once
// Turns the speech in a movie's sound into a transcript. That no transcript can be made now (the
// language is not supported, its model is not installed) is an outcome, not an error.
#include <filesystem>
#include <optional>
#include <string>

#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "Understanding/Speech/Transcript.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

class Transcribing {
 public:
  virtual ~Transcribing() = default;

  // `language` is a BCP 47 tag; absent means the transcriber's default. Fails only with
  // UnderstandingError (`unreadable` for a movie that cannot be opened or decoded).
  virtual Task<Expected<TranscriptionOutcome, UnderstandingError>> transcribe(std::filesystem::path mediaAt,
                                                                              std::optional<std::string> language) = 0;
};

}  // namespace quorvel
