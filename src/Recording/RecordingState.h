#pragma once
// The recording model's one observable state. A model starts idle.
#include <optional>

#include "Recording/MicrophoneAccessState.h"
#include "Recording/RecordedMovie.h"
#include "Recording/RecordingFailure.h"
#include "Recording/RecordingMessage.h"
#include "Recording/RecordingMode.h"
#include "Recording/RecordingProgress.h"
#include "Recording/RecordingRequest.h"

namespace quorvel {

struct RecordingState {
  enum class Kind {
    consentReminder,      // shown; the request waits for it
    microphoneExplainer,  // shown; the request waits for it
    starting,             // the source is being chosen or the engine is starting
    recording,
    paused,
    finishing,  // the engine is finishing the movie
    finished,
    stoppedForProtectedContent,
    stoppedForFullDisk,  // the disk filled while recording
    failed,
    idle,
    refusedForFullDisk,  // not started: the disk is full
  };
  Kind kind = Kind::idle;
  // For consentReminder and microphoneExplainer.
  std::optional<RecordingRequest> request;
  // For microphoneExplainer.
  MicrophoneAccessState access = MicrophoneAccessState::notAsked;
  // For starting.
  RecordingMode mode = RecordingMode::app;
  // Present exactly while recording, paused or finishing.
  std::optional<RecordingProgress> progress;
  // For finished (always), stoppedForFullDisk and failed (the movie saved up to then, if any).
  std::optional<RecordedMovie> movie;
  // For stoppedForProtectedContent.
  std::optional<ProtectedStop> protectedStop;
  // For failed.
  RecordingFailure failure = RecordingFailure::couldNotStart;

  static RecordingState consentReminder(RecordingRequest request);
  static RecordingState microphoneExplainer(RecordingRequest request, MicrophoneAccessState access);
  static RecordingState starting(RecordingMode mode);
  static RecordingState recording(RecordingProgress progress);
  static RecordingState paused(RecordingProgress progress);
  static RecordingState finishing(RecordingProgress progress);
  static RecordingState finished(RecordedMovie movie);
  static RecordingState stoppedForProtectedContent(ProtectedStop stop);
  static RecordingState stoppedForFullDisk(std::optional<RecordedMovie> movie);
  static RecordingState failed(RecordingFailure failure, std::optional<RecordedMovie> saved);
  static RecordingState idle() { return {}; }
  static RecordingState refusedForFullDisk();

  bool isAsking() const { return kind == Kind::consentReminder || kind == Kind::microphoneExplainer; }
  bool isBusy() const { return kind == Kind::starting || isCapturing() || kind == Kind::finishing; }
  // Recording or paused; not finishing.
  bool isCapturing() const { return kind == Kind::recording || kind == Kind::paused; }
  std::optional<RecordedMovie> savedMovie() const;
  // The notice the state leaves for the person, for the ways a recording ends other than normally.
  std::optional<RecordingMessage> message() const;

  bool operator==(const RecordingState&) const = default;
};

}  // namespace quorvel
