/*
 * Turns a series state into the count for its status item: a running series can be stopped, a
 * finishing one cannot, and other states give no indicator.
 */
#include "ProductUI/Models/Series/SeriesIndicator.h"

#include <variant>

namespace quorvel {

std::optional<SeriesIndicator> SeriesIndicator::from(const SeriesState& state) {
  if (const auto* running = std::get_if<SeriesState::Running>(&state.value)) {
    return SeriesIndicator{running->progress.kept, true};
  }
  if (const auto* finishing = std::get_if<SeriesState::Finishing>(&state.value)) {
    return SeriesIndicator{finishing->progress.kept, false};
  }
  return std::nullopt;
}

}  // namespace quorvel
