#pragma once
// Installs the speech-recognition model of a language.
#include <functional>
#include <optional>
#include <string>

#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "Understanding/Speech/SpeechAssetReading.h"
#include "Understanding/Speech/SpeechAssetState.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

class SpeechAssetInstalling : public SpeechAssetReading {
 public:
  // Takes the completed fraction (0 to 1); may be called from any thread.
  using Progress = std::function<void(double)>;

  // Gives the language's state once the installation has ended.
  virtual Task<Expected<SpeechAssetState, UnderstandingError>> install(std::optional<std::string> language,
                                                                       Progress progress) = 0;
};

}  // namespace quorvel
