/*
 * Keeps one scripted state that a successful install moves to installed, so a later state() call
 * sees the outcome. One mutex guards the state and both request lists, and the list readers return
 * copies that later calls don't change.
 */
#include "Understanding/Doubles/FakeSpeechAssets.h"

#include <utility>

namespace quorvel {

void FakeSpeechAssets::setState(SpeechAssetState state) {
  std::lock_guard lock(mutex_);
  state_ = state;
}

std::vector<std::optional<std::string>> FakeSpeechAssets::stateRequests() const {
  std::lock_guard lock(mutex_);
  return stateRequests_;
}

std::vector<std::optional<std::string>> FakeSpeechAssets::installRequests() const {
  std::lock_guard lock(mutex_);
  return installRequests_;
}

Task<SpeechAssetState> FakeSpeechAssets::state(std::optional<std::string> forLanguage) {
  std::lock_guard lock(mutex_);
  stateRequests_.push_back(std::move(forLanguage));
  co_return state_;
}

Task<Expected<SpeechAssetState, UnderstandingError>> FakeSpeechAssets::install(std::optional<std::string> language,
                                                                               Progress progress) {
  {
    std::lock_guard lock(mutex_);
    installRequests_.push_back(std::move(language));
    // Checked after the request is recorded, so a failed install still shows in installRequests();
    // the state stays as it was.
    if (installError_) co_return unexpected(*installError_);
    if (state_ == SpeechAssetState::notSupported) co_return SpeechAssetState::notSupported;
  }
  // Outside the lock: the progress callback may ask this double again.
  if (progress) {
    progress(0.5);
    progress(1.0);
  }
  // Locked afresh after the callbacks: a state set while progress was being reported is replaced
  // by installed here.
  std::lock_guard lock(mutex_);
  state_ = SpeechAssetState::installed;
  co_return SpeechAssetState::installed;
}

}  // namespace quorvel
