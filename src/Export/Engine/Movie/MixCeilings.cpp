/*
 * Keeps the allowed level as steps in a map; lowering a stretch adds a step at either end and
 * takes the minimum between them.
 */
#include "Export/Engine/Movie/MixCeilings.h"

#include <algorithm>
#include <iterator>

namespace quorvel {

void MixCeilings::lower(std::int64_t first, std::int64_t end, double level) {
  if (first >= end) return;
  // Set before anything is lowered, so that frames from `end` on keep their level.
  changes_.try_emplace(end, at(end).level);
  changes_.try_emplace(first, at(first).level);
  for (auto change = changes_.find(first); change->first < end; ++change) {
    change->second = std::min(change->second, level);
  }
}

MixCeilings::Span MixCeilings::at(std::int64_t frame) const {
  Span span;
  const auto next = changes_.upper_bound(frame);
  if (next != changes_.end()) span.until = next->first;
  if (next != changes_.begin()) span.level = std::prev(next)->second;
  return span;
}

}  // namespace quorvel
