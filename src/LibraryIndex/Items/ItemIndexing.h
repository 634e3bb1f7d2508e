#pragma once
// The state of each reading of one item; an absent state means nothing was ever recorded for it.
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "LibraryIndex/Items/IndexingState.h"
#include "Understanding/Jobs/UnderstandingJobKind.h"

namespace quorvel {

struct ItemIndexing {
  std::optional<IndexingState> shotText;
  std::optional<IndexingState> transcript;
  std::optional<IndexingState> screenText;
  std::optional<IndexingState> seriesText;

  std::optional<IndexingState>& operator[](UnderstandingJobKind kind);
  const std::optional<IndexingState>& operator[](UnderstandingJobKind kind) const;

  bool operator==(const ItemIndexing&) const = default;
};

// An object with the keys "shotText", "transcript", "screenText" and "seriesText", each holding a raw
// value; absent states are left out, and a missing key or null reads as absent. Other keys are
// ignored. Reading throws nlohmann::json::exception for a value that is no state.
void to_json(nlohmann::json& json, const ItemIndexing& indexing);
void from_json(const nlohmann::json& json, ItemIndexing& indexing);

}  // namespace quorvel

template <>
struct std::hash<quorvel::ItemIndexing> {
  std::size_t operator()(const quorvel::ItemIndexing& indexing) const noexcept;
};
