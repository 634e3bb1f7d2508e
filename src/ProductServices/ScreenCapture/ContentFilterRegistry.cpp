/*
 * Keeps and looks up parked filters under one lock; the lookup returns a copy, which later parking
 * leaves alone.
 */
#include "ProductServices/ScreenCapture/ContentFilterRegistry.h"

#include <utility>

namespace quorvel {

void ContentFilterRegistry::park(ContentFilter filter, const Uuid& sourceID) {
  const std::lock_guard guard(lock_);
  // With eight parked, even parking a known source again drops the other seven.
  if (filters_.size() >= capacity) filters_.clear();
  filters_.insert_or_assign(sourceID, std::move(filter));
}

std::optional<ContentFilter> ContentFilterRegistry::filter(const Uuid& sourceID) const {
  const std::lock_guard guard(lock_);
  const auto found = filters_.find(sourceID);
  if (found == filters_.end()) return std::nullopt;
  return found->second;
}

}  // namespace quorvel
