#pragma once
// The state of one reading (text recognition or transcription) of one library item. The raw values are
// stored in sidecars and in the index.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "QuorvelCore/RawValueTable.h"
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

inline constexpr auto indexingStateRawValues = rawValueTable<IndexingState>({
    {IndexingState::pending, "pending"},
    {IndexingState::done, "done"},
    {IndexingState::off, "off"},
    {IndexingState::languageNotSupported, "languageNotSupported"},
    {IndexingState::assetNotInstalled, "assetNotInstalled"},
    {IndexingState::failed, "failed"},
});
inline constexpr auto allIndexingStates = indexingStateRawValues.values();

constexpr std::string_view toString(IndexingState state) { return indexingStateRawValues.raw(state); }
constexpr std::optional<IndexingState> indexingStateFromString(std::string_view rawValue) {
  return indexingStateRawValues.value(rawValue);
}

// Why no transcript can be made, for the two states that say so.
std::optional<TranscriptionUnavailable> unavailable(IndexingState state);
IndexingState indexingState(TranscriptionUnavailable reason);

// The raw value as a JSON string; reading any other value throws nlohmann::json::type_error.
void to_json(nlohmann::json& json, IndexingState state);
void from_json(const nlohmann::json& json, IndexingState& state);

}  // namespace quorvel
