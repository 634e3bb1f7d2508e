/*
 * Builds the recording states other than idle and reads back from a state the movie it saved and
 * the notice it leaves. The factories start from a default state and set only the kind and the
 * fields that go with it. Fields of other kinds therefore keep their defaults, so two states built
 * from the same arguments compare equal.
 */
#include "Recording/RecordingState.h"

#include <utility>

namespace quorvel {

RecordingState RecordingState::consentReminder(RecordingRequest request) {
  RecordingState state;
  state.kind = Kind::consentReminder;
  state.request = request;
  return state;
}

RecordingState RecordingState::microphoneExplainer(RecordingRequest request, MicrophoneAccessState access) {
  RecordingState state;
  state.kind = Kind::microphoneExplainer;
  state.request = request;
  state.access = access;
  return state;
}

RecordingState RecordingState::starting(RecordingMode mode) {
  RecordingState state;
  state.kind = Kind::starting;
  state.mode = mode;
  return state;
}

namespace {

// Shared by the three running states, so that they differ only in kind and none of them can be
// built without progress.
RecordingState withProgress(RecordingState::Kind kind, RecordingProgress progress) {
  RecordingState state;
  state.kind = kind;
  state.progress = std::move(progress);
  return state;
}

}  // namespace

RecordingState RecordingState::recording(RecordingProgress progress) {
  return withProgress(Kind::recording, std::move(progress));
}

RecordingState RecordingState::paused(RecordingProgress progress) {
  return withProgress(Kind::paused, std::move(progress));
}

RecordingState RecordingState::finishing(RecordingProgress progress) {
  return withProgress(Kind::finishing, std::move(progress));
}

RecordingState RecordingState::finished(RecordedMovie movie) {
  RecordingState state;
  state.kind = Kind::finished;
  state.movie = std::move(movie);
  return state;
}

RecordingState RecordingState::stoppedForProtectedContent(ProtectedStop stop) {
  RecordingState state;
  state.kind = Kind::stoppedForProtectedContent;
  state.protectedStop = std::move(stop);
  return state;
}

RecordingState RecordingState::stoppedForFullDisk(std::optional<RecordedMovie> movie) {
  RecordingState state;
  state.kind = Kind::stoppedForFullDisk;
  state.movie = std::move(movie);
  return state;
}

// `saved` is empty when nothing was kept; `message` later reads only whether it is there.
RecordingState RecordingState::failed(RecordingFailure failure, std::optional<RecordedMovie> saved) {
  RecordingState state;
  state.kind = Kind::failed;
  state.failure = failure;
  state.movie = std::move(saved);
  return state;
}

RecordingState RecordingState::refusedForFullDisk() {
  RecordingState state;
  state.kind = Kind::refusedForFullDisk;
  return state;
}

// The kind decides where the movie is looked for, because a protected stop keeps it inside
// `protectedStop` and the other endings in `movie`. Empty for a stop whose kept part is saved
// later, and for states that are still asking, running or idle.
std::optional<RecordedMovie> RecordingState::savedMovie() const {
  switch (kind) {
    case Kind::finished:
    case Kind::stoppedForFullDisk:
    case Kind::failed:
      return movie;
    case Kind::stoppedForProtectedContent:
      return protectedStop ? protectedStop->movie : std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<RecordingMessage> RecordingState::message() const {
  switch (kind) {
    case Kind::stoppedForProtectedContent:
      // `kind` is a public field and can be set without its companion, so a missing stop gives no
      // notice instead of reading an empty optional.
      if (!protectedStop) return std::nullopt;
      return RecordingMessage::stoppedForProtectedContent(protectedStop->keptSeconds, protectedStop->savedLater);
    case Kind::stoppedForFullDisk:
      return RecordingMessage::stoppedForFullDisk(movie.has_value());
    case Kind::failed:
      return RecordingMessage::failed(failure, movie.has_value());
    case Kind::refusedForFullDisk:
      return RecordingMessage::refusedForFullDisk();
    default:
      return std::nullopt;
  }
}

}  // namespace quorvel
