/*
 * Converts reading states to and from JSON, and to and from the reason a transcript is
 * unavailable. Only two states carry a reason; the others give none.
 */
#include "LibraryIndex/Items/IndexingState.h"

#include <string>

#include "QuorvelCore/Json/RawValueJson.h"

namespace quorvel {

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
  // Any reason but assetNotInstalled becomes languageNotSupported, so a newly added reason would
  // land there without a compile error.
  return reason == TranscriptionUnavailable::assetNotInstalled ? IndexingState::assetNotInstalled
                                                               : IndexingState::languageNotSupported;
}

void to_json(nlohmann::json& json, IndexingState state) { json = std::string(toString(state)); }

void from_json(const nlohmann::json& json, IndexingState& state) {
  // When the read throws, the assignment does not happen and the caller's state keeps its old
  // value.
  state = RawValueJson::read(json, indexingStateRawValues, "indexing state");
}

}  // namespace quorvel
