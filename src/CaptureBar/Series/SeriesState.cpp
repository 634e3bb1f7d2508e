/*
 * Both queries look only at which alternative the variant holds; Ended, Recovered and Idle are not
 * busy.
 */
#include "CaptureBar/Series/SeriesState.h"

namespace quorvel {

bool SeriesState::isBusy() const {
  return std::holds_alternative<Reminder>(value) || std::holds_alternative<Running>(value) ||
         std::holds_alternative<Finishing>(value) || std::holds_alternative<Starting>(value);
}

std::optional<SeriesProgress> SeriesState::progress() const {
  if (const auto* running = std::get_if<Running>(&value)) return running->progress;
  if (const auto* finishing = std::get_if<Finishing>(&value)) return finishing->progress;
  // Reminder and Starting land here too, so a busy state can lack progress.
  return std::nullopt;
}

}  // namespace quorvel
