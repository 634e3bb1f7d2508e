/*
 * Finds the latest shown time by walking the recorded calls backwards, and passes a test's events
 * to the callback.
 */
#include "Export/Doubles/FakeExportPlayer.h"

namespace quorvel {

std::optional<ExportTime> FakeExportPlayer::shown() const {
  for (auto call = calls_.rbegin(); call != calls_.rend(); ++call) {
    if (const Show* show = std::get_if<Show>(&*call)) return show->time;
  }
  return std::nullopt;
}

void FakeExportPlayer::send(const ExportPlaybackEvent& event) const {
  if (onEvent) onEvent(event);
}

}  // namespace quorvel
