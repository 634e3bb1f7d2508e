#include "LibraryIndex/Items/IndexingState.h"

#include <nlohmann/json.hpp>
#include <string>

#include "LibraryIndex/Sidecars/RawValueJson.h"

namespace quorvel {

std::string_view toString(IndexingState state) {
  switch (state) {
    case IndexingState::pending:
      return "pending";
    case IndexingState::done:
      return "done";
    case IndexingState::off:
      return "off";
    case IndexingState::languageNotSupported:
      return "languageNotSupported";
    case IndexingState::assetNotInstalled:
      return "assetNotInstalled";
    case IndexingState::failed:
      return "failed";
  }
  return "pending";
}

std::optional<IndexingState> indexingStateFromString(std::string_view rawValue) {
  for (IndexingState state : allIndexingStates) {
    if (toString(state) == rawValue) return state;
  }
  return std::nullopt;
}

std::optional<TranscriptionUnavailable> unavailable(IndexingState state) {
  switch (state) {
    case IndexingState::languageNotSupported:
      return TranscriptionUnavailable::languageNotSupported;
    case IndexingState::assetNotInstalled:
      return TranscriptionUnavailable::assetNotInstalled;
    default:
      return std::nullopt;
  }
}

IndexingState indexingState(TranscriptionUnavailable reason) {
  return reason == TranscriptionUnavailable::assetNotInstalled ? IndexingState::assetNotInstalled
                                                               : IndexingState::languageNotSupported;
}

void to_json(nlohmann::json& json, IndexingState state) { json = std::string(toString(state)); }

void from_json(const nlohmann::json& json, IndexingState& state) {
  state = RawValueJson::read(json, indexingStateFromString, "indexing state");
}

}  // namespace quorvel
