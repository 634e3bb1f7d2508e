#pragma once
// The state of the speech-recognition model for a language, and its "installation". The model comes
// with a Debian package, so nothing is downloaded: installing reports what is there, and a model that
// is missing stays missing until the package is installed.
#include <optional>
#include <string>

#include "Understanding/Speech/SpeechAssetInstalling.h"
#include "UnderstandingLive/SpeechModel.h"

namespace quorvel {

class LiveSpeechAssets final : public SpeechAssetInstalling {
 public:
  LiveSpeechAssets() : LiveSpeechAssets(SpeechModel::packaged()) {}
  explicit LiveSpeechAssets(SpeechModel model) : model_(std::move(model)) {}

  // Absent language: the current one.
  Task<SpeechAssetState> state(std::optional<std::string> forLanguage) override;
  // notSupported, logging nothing, for a language without a model; otherwise logs the request and
  // the state found, which it gives. Never calls `progress`, since nothing is downloaded.
  Task<Expected<SpeechAssetState, UnderstandingError>> install(std::optional<std::string> language,
                                                               Progress progress) override;

 private:
  SpeechModel model_;
};

}  // namespace quorvel
