#pragma once
// A recogniser of the speech in a sound file, for the file transcriber.
#include <filesystem>
#include <string>

#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "Understanding/Speech/SpeechAssetState.h"
#include "Understanding/UnderstandingError.h"
#include "UnderstandingLive/SpeechFileRecognition.h"

namespace quorvel {

class SpeechFileRecognising {
 public:
  virtual ~SpeechFileRecognising() = default;

  // The state of the model for a BCP 47 tag. Never fails: what goes wrong is a state.
  virtual Task<SpeechAssetState> assetState(std::string forLanguage) = 0;
  // Checks the language and its model itself, so it needs no call of assetState first. Fails with
  // `unreadable` when the file cannot be read as sound, `cancelled` when the calling task is
  // cancelled, `failed` otherwise.
  virtual Task<Expected<SpeechFileRecognition, UnderstandingError>> recognise(std::filesystem::path audioFileAt,
                                                                              std::string language) = 0;
};

}  // namespace quorvel
