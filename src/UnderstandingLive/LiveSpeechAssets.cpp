/*
 * Answers both calls from the model's state, with the current language standing in for an absent
 * one. Installing changes nothing: it looks the state up, logs it and returns it.
 */
#include "UnderstandingLive/LiveSpeechAssets.h"

#include <spdlog/spdlog.h>

#include "QuorvelCore/Product/Logging.h"
#include "UnderstandingLive/UnderstandingLiveModule.h"

namespace quorvel {

Task<SpeechAssetState> LiveSpeechAssets::state(std::optional<std::string> forLanguage) {
  co_return model_.state(forLanguage ? *forLanguage : currentLanguage());
}

Task<Expected<SpeechAssetState, UnderstandingError>> LiveSpeechAssets::install(std::optional<std::string> language,
                                                                               Progress) {
  const std::string tag = language ? *language : currentLanguage();
  if (!SpeechModel::serves(tag)) {
    co_return SpeechAssetState::notSupported;
  }
  const auto log = QuorvelCore::logger(UnderstandingLiveModule::logCategory);
  log->info("installing the speech asset, asked by the person");
  const SpeechAssetState state = model_.state(tag);
  // A missing model still makes a successful call, not an error, so the caller must look at the
  // returned state to learn whether speech can be recognised.
  if (state != SpeechAssetState::installed) {
    log->info("the speech model comes with the Debian package pocketsphinx-en-us");
  }
  log->info("the speech asset's state after the installation: {}", toString(state));
  co_return state;
}

}  // namespace quorvel
