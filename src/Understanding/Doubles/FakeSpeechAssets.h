#pragma once
// Speech models with a scripted state, for previews and tests. Installing reports progress 0.5 and 1.0
// and ends `installed`, unless the state is `notSupported` (given back at once, no progress) or an
// install error is set (failed with it).
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Understanding/Speech/SpeechAssetInstalling.h"
#include "Understanding/Speech/SpeechAssetState.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

class FakeSpeechAssets final : public SpeechAssetInstalling {
 public:
  explicit FakeSpeechAssets(SpeechAssetState state = SpeechAssetState::installed,
                            std::optional<UnderstandingError> installError = std::nullopt)
      : state_(state), installError_(installError) {}

  void setState(SpeechAssetState state);
  // Every language asked, in order.
  std::vector<std::optional<std::string>> stateRequests() const;
  std::vector<std::optional<std::string>> installRequests() const;

  Task<SpeechAssetState> state(std::optional<std::string> forLanguage) override;
  Task<Expected<SpeechAssetState, UnderstandingError>> install(std::optional<std::string> language,
                                                               Progress progress) override;

 private:
  mutable std::mutex mutex_;
  SpeechAssetState state_;
  std::optional<UnderstandingError> installError_;
  std::vector<std::optional<std::string>> stateRequests_;
  std::vector<std::optional<std::string>> installRequests_;
};

}  // namespace quorvel
