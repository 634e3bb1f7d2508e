/*
 * Appends saved shots to a list under a lock; readers get a copy, so they hold no reference into
 * it.
 */
#include "CaptureBar/Doubles/CollectingShotSink.h"

#include <utility>

namespace quorvel {

Task<void> CollectingShotSink::shotSaved(SavedShot shot) {
  shots_.withLock([&shot](std::vector<SavedShot>& shots) { shots.push_back(std::move(shot)); });
  co_return;
}

std::vector<SavedShot> CollectingShotSink::shots() const {
  return shots_.withLock([](const std::vector<SavedShot>& shots) { return shots; });
}

}  // namespace quorvel
