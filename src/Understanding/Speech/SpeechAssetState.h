#pragma once
// Whether speech can be transcribed for a language: the state of its speech-recognition model and
// the reason a transcript cannot be made now. The job journal stores the reason as a job's
// "waitingFor", so its JSON form is a file format.
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace quorvel {

enum class TranscriptionUnavailable {
  // No recogniser offers the language, or speech recognition is not available at all.
  languageNotSupported,
  // The language is supported but its model is not installed on this computer, or still arriving.
  assetNotInstalled,
};

inline constexpr std::array allTranscriptionUnavailableCases = {TranscriptionUnavailable::languageNotSupported,
                                                                TranscriptionUnavailable::assetNotInstalled};

enum class SpeechAssetState { notSupported, notInstalled, downloading, installed };

inline constexpr std::array allSpeechAssetStates = {SpeechAssetState::notSupported, SpeechAssetState::notInstalled,
                                                    SpeechAssetState::downloading, SpeechAssetState::installed};

// The case names, as the JSON forms write them.
std::string_view toString(TranscriptionUnavailable reason);
std::string_view toString(SpeechAssetState state);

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
