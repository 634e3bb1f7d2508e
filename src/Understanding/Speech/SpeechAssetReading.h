#pragma once
// Tells whether speech can be transcribed for a language on this computer.
#include <optional>
#include <string>

#include "QuorvelCore/Concurrency/Task.h"
#include "Understanding/Speech/SpeechAssetState.h"

namespace quorvel {

class SpeechAssetReading {
 public:
  virtual ~SpeechAssetReading() = default;

  // Absent language: the user's current locale. Never fails: what goes wrong is a state.
  virtual Task<SpeechAssetState> state(std::optional<std::string> forLanguage) = 0;
};

}  // namespace quorvel
