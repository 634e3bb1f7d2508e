#pragma once
// What the recording feed tells its listeners.
#include <optional>
#include <utility>

#include "QuorvelCore/Text/Uuid.h"
#include "Recording/RecordedMovie.h"

namespace quorvel {

struct RecordingEvent {
  enum class Kind {
    recordingChanged,  // a recording began or stopped running
    started,           // told once per identity
    saved,             // a recording of this run was saved
    recovered,         // an unfinished recording of an earlier run was saved
    discarded,         // a started recording ended with nothing saved
  };
  Kind kind = Kind::recordingChanged;
  // For recordingChanged.
  bool isRecording = false;
  // For started and discarded.
  Uuid id;
  // For saved and recovered.
  std::optional<RecordedMovie> movie;

  static RecordingEvent recordingChanged(bool isRecording) { return {Kind::recordingChanged, isRecording, {}, {}}; }
  static RecordingEvent started(const Uuid& id) { return {Kind::started, false, id, {}}; }
  static RecordingEvent saved(RecordedMovie movie) { return {Kind::saved, false, {}, std::move(movie)}; }
  static RecordingEvent recovered(RecordedMovie movie) { return {Kind::recovered, false, {}, std::move(movie)}; }
  static RecordingEvent discarded(const Uuid& id) { return {Kind::discarded, false, id, {}}; }

  bool operator==(const RecordingEvent&) const = default;
};

}  // namespace quorvel
