/*
 * Gathers the states recorded for an item's readings and returns the note of the most pressing
 * one. The order of the tests is the priority: an item with one reading failed and another pending
 * is noted as failed.
 */
#include "ProductUI/Models/Library/LibraryItemNote.h"

#include <algorithm>
#include <vector>

#include "LibraryIndex/Items/LibraryItem.h"

namespace quorvel {

std::optional<LibraryItemNote> note(const LibraryItem& item) {
  std::vector<IndexingState> states;
  for (const auto kind : jobKinds(item.kind)) {
    if (const auto state = item.indexing[kind]) states.push_back(*state);
  }
  const auto any = [&states](IndexingState wanted) { return std::ranges::find(states, wanted) != states.end(); };
  if (any(IndexingState::failed)) return LibraryItemNote::failed;
  if (any(IndexingState::pending)) return LibraryItemNote::reading;
  if (any(IndexingState::languageNotSupported)) return LibraryItemNote::languageNotSupported;
  if (any(IndexingState::assetNotInstalled)) return LibraryItemNote::speechAssetMissing;
  return std::nullopt;
}

}  // namespace quorvel
