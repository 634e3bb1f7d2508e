/*
 * Maps each reading kind to its own optional state, and builds JSON and the hash on that one
 * mapping. Writing, reading and hashing all walk the shared table of kinds and go through
 * operator[], so a kind needs a case there before its state can be stored under its own key.
 */
#include "LibraryIndex/Items/ItemIndexing.h"

#include <nlohmann/json.hpp>
#include <string>

#include "QuorvelCore/HashCombine.h"
#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel {

std::optional<IndexingState>& ItemIndexing::operator[](UnderstandingJobKind kind) {
  switch (kind) {
    case UnderstandingJobKind::shotText:
      return shotText;
    case UnderstandingJobKind::transcript:
      return transcript;
    case UnderstandingJobKind::screenText:
      return screenText;
    case UnderstandingJobKind::seriesText:
      return seriesText;
  }
  // Reached only by a value that no case names; a reference has to be returned, so such a value
  // shares shotText's slot.
  return shotText;
}

const std::optional<IndexingState>& ItemIndexing::operator[](UnderstandingJobKind kind) const {
  // The cast borrows the selection above, which itself writes nothing, and the result goes back
  // out as const.
  return const_cast<ItemIndexing&>(*this)[kind];
}

void to_json(nlohmann::json& json, const ItemIndexing& indexing) {
  json = nlohmann::json::object();
  for (UnderstandingJobKind kind : allUnderstandingJobKinds) {
    if (indexing[kind]) json[std::string(toString(kind))] = *indexing[kind];
  }
}

void from_json(const nlohmann::json& json, ItemIndexing& indexing) {
  JsonFields::requireObject(json, "The indexing states");
  // Clearing first keeps a state from an earlier use from surviving when its key is missing.
  indexing = {};
  for (UnderstandingJobKind kind : allUnderstandingJobKinds) {
    const nlohmann::json* state = JsonFields::optionalMember(json, toString(kind));
    if (state != nullptr) indexing[kind] = state->get<IndexingState>();
  }
}

}  // namespace quorvel

std::size_t std::hash<quorvel::ItemIndexing>::operator()(const quorvel::ItemIndexing& indexing) const noexcept {
  std::size_t seed = 0;
  for (quorvel::UnderstandingJobKind kind : quorvel::allUnderstandingJobKinds)
    quorvel::hashCombine(seed, indexing[kind]);
  return seed;
}
