#pragma once
// The state of one reading (text recognition or transcription) of one library item. The raw values are
// stored in sidecars and in the index.
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "Understanding/Speech/SpeechAssetState.h"

namespace quorvel {

enum class IndexingState {
  pending,               // wanted, result not stored yet
  done,                  // result stored
  off,                   // readings of this kind are switched off
  languageNotSupported,  // no transcript: the language is not supported
  assetNotInstalled,     // no transcript: the speech model is not installed
  failed,                // the reading failed
};

inline constexpr std::array allIndexingStates = {
    IndexingState::pending,           IndexingState::done,  IndexingState::off, IndexingState::languageNotSupported,
    IndexingState::assetNotInstalled, IndexingState::failed};

std::string_view toString(IndexingState state);
std::optional<IndexingState> indexingStateFromString(std::string_view rawValue);

// Why no transcript can be made, for the two states that say so.
std::optional<TranscriptionUnavailable> unavailable(IndexingState state);
IndexingState indexingState(TranscriptionUnavailable reason);

// The raw value as a JSON string; reading any other value throws nlohmann::json::type_error.
void to_json(nlohmann::json& json, IndexingState state);
void from_json(const nlohmann::json& json, IndexingState& state);

}  // namespace quorvel
