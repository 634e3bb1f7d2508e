/*
 * Maps speech model states to the reason a transcript must wait, and converts both enums to and
 * from JSON. Writing wraps the case name as a key over an empty object. Reading goes through one
 * shared template that tries each known case name against the object's keys and throws unless a
 * single one matches.
 */
#include "Understanding/Speech/SpeechAssetState.h"

#include <nlohmann/json.hpp>
#include <string>

#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel {
namespace {

nlohmann::json caseObject(std::string_view caseName) {
  return nlohmann::json::object({{std::string(caseName), nlohmann::json::object()}});
}

// The one case whose name is a key of `json`; keys that name no case are ignored.
template <class Enumeration, std::size_t count>
Enumeration readCaseObject(const nlohmann::json& json, const std::array<Enumeration, count>& cases,
                           std::string_view what) {
  JsonFields::requireObject(json, what);
  std::optional<Enumeration> found;
  std::size_t caseKeys = 0;
  for (Enumeration candidate : cases) {
    if (!json.contains(toString(candidate))) continue;
    ++caseKeys;
    found = candidate;
  }
  // Catches no match as well as several, so `found` is set below. An object with both "installed"
  // and "downloading" counts 2 and throws instead of letting the later case win.
  if (caseKeys != 1) {
    throw nlohmann::json::type_error::create(302, "Invalid number of keys found, expected one.", &json);
  }
  const nlohmann::json& value = json.at(std::string(toString(*found)));
  // Only the type is checked; whatever the inner object holds is ignored.
  if (!value.is_object()) {
    throw nlohmann::json::type_error::create(
        302, "\"" + std::string(toString(*found)) + "\" must hold an object, not " + value.type_name(), &value);
  }
  return *found;
}

}  // namespace

std::optional<TranscriptionUnavailable> unavailable(SpeechAssetState state) {
  switch (state) {
    case SpeechAssetState::notSupported:
      return TranscriptionUnavailable::languageNotSupported;
    case SpeechAssetState::notInstalled:
    // A download under way gives the same reason as a missing model, since neither can transcribe
    // yet.
    case SpeechAssetState::downloading:
      return TranscriptionUnavailable::assetNotInstalled;
    case SpeechAssetState::installed:
      break;
  }
  return std::nullopt;
}

void to_json(nlohmann::json& json, TranscriptionUnavailable reason) { json = caseObject(toString(reason)); }

void from_json(const nlohmann::json& json, TranscriptionUnavailable& reason) {
  // The assignment happens after a successful read, so a throw leaves `reason` as it was.
  reason = readCaseObject(json, allTranscriptionUnavailableCases, "A transcription unavailability");
}

void to_json(nlohmann::json& json, SpeechAssetState state) { json = caseObject(toString(state)); }

void from_json(const nlohmann::json& json, SpeechAssetState& state) {
  state = readCaseObject(json, allSpeechAssetStates, "A speech asset state");
}

}  // namespace quorvel
