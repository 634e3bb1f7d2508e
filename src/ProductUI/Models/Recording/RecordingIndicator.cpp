/*
 * Turns a recording state into the value the status item shows, or into none, and derives the
 * clock text and symbol from that value alone. The phase chosen in from() decides the symbol; the
 * presence of elapsed seconds decides whether there is a clock.
 */
#include "ProductUI/Models/Recording/RecordingIndicator.h"

#include "ProductUI/Models/Texts/ClockText.h"

namespace quorvel {

std::optional<RecordingIndicator> RecordingIndicator::from(const RecordingState& state) {
  using Kind = RecordingState::Kind;
  // Tested before the progress, so a start is shown even when there is no progress to read; its
  // mode comes from the state itself.
  if (state.kind == Kind::starting) return RecordingIndicator{Phase::starting, state.mode, std::nullopt};
  if (!state.progress) return std::nullopt;
  const RecordingProgress& progress = *state.progress;
  RecordingIndicator indicator{Phase::recording, progress.mode, progress.elapsedSeconds,
                               progress.microphoneSeconds.has_value()};
  switch (state.kind) {
    case Kind::recording:
      // Silence counts only when microphoneSeconds has a value, so a recording without a
      // microphone gives no warning.
      indicator.microphoneIsSilent = indicator.hasMicrophone && progress.microphoneIsSilent;
      indicator.pictureIsBlank = progress.pictureIsBlank;
      return indicator;
    case Kind::paused:
      indicator.phase = Phase::paused;
      return indicator;
    case Kind::finishing:
      indicator.phase = Phase::finishing;
      return indicator;
    default:
      return std::nullopt;
  }
}

std::optional<std::string> RecordingIndicator::clock() const {
  if (!elapsedSeconds) return std::nullopt;
  return ClockText::string(*elapsedSeconds);
}

std::string_view RecordingIndicator::symbolName() const {
  switch (phase) {
    case Phase::starting:
      return "record.circle";
    case Phase::recording:
      return "record.circle.fill";
    case Phase::paused:
      return "pause.circle.fill";
    case Phase::finishing:
      break;
  }
  return "stop.circle";
}

}  // namespace quorvel
