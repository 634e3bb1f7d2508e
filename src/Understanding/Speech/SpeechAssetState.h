#pragma once
// Whether speech can be transcribed for a language: the state of its speech-recognition model and
// the reason a transcript cannot be made now. The job journal stores the reason as a job's
// "waitingFor", so its JSON form is a file format.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class TranscriptionUnavailable {
  // No recogniser offers the language, or speech recognition is not available at all.
  languageNotSupported,
  // The language is supported but its model is not installed on this computer, or still arriving.
  assetNotInstalled,
};

inline constexpr auto transcriptionUnavailableRawValues = rawValueTable<TranscriptionUnavailable>({
    {TranscriptionUnavailable::languageNotSupported, "languageNotSupported"},
    {TranscriptionUnavailable::assetNotInstalled, "assetNotInstalled"},
});
inline constexpr auto allTranscriptionUnavailableCases = transcriptionUnavailableRawValues.values();

enum class SpeechAssetState { notSupported, notInstalled, downloading, installed };

inline constexpr auto speechAssetStateRawValues = rawValueTable<SpeechAssetState>({
    {SpeechAssetState::notSupported, "notSupported"},
    {SpeechAssetState::notInstalled, "notInstalled"},
    {SpeechAssetState::downloading, "downloading"},
    {SpeechAssetState::installed, "installed"},
});
inline constexpr auto allSpeechAssetStates = speechAssetStateRawValues.values();

// The case names, as the JSON forms write them.
constexpr std::string_view toString(TranscriptionUnavailable reason) {
  return transcriptionUnavailableRawValues.raw(reason);
}
constexpr std::string_view toString(SpeechAssetState state) { return speechAssetStateRawValues.raw(state); }

// Why no transcript can be made in this state; nothing once the model is installed.
std::optional<TranscriptionUnavailable> unavailable(SpeechAssetState state);

// An object whose one key is the case name and whose value is an empty object. Reading ignores keys
// that are not case names, needs exactly one that is (else it throws nlohmann::json::type_error
// with "Invalid number of keys found, expected one."), and needs an object under it.
void to_json(nlohmann::json& json, TranscriptionUnavailable reason);
void from_json(const nlohmann::json& json, TranscriptionUnavailable& reason);
void to_json(nlohmann::json& json, SpeechAssetState state);
void from_json(const nlohmann::json& json, SpeechAssetState& state);

}  // namespace quorvel
