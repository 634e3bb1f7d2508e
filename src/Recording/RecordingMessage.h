#pragma once
// What the person is told after a recording that did not end normally, or instead of one.
#include <cstdint>

#include "Recording/RecordingFailure.h"

namespace quorvel {

struct RecordingMessage {
  enum class Kind {
    stoppedForProtectedContent,  // protected content appeared; the part before it is kept
    stoppedForFullDisk,
    failed,
    recovered,  // unfinished recordings of an earlier run were recovered at launch
    refusedForFullDisk,
  };
  Kind kind = Kind::refusedForFullDisk;
  // For stoppedForProtectedContent: the length kept, and whether that part is saved only afterwards.
  double keptSeconds = 0;
  bool savedLater = false;
  // For stoppedForFullDisk and failed: whether what was recorded so far was saved.
  bool saved = false;
  // For failed.
  RecordingFailure failure = RecordingFailure::couldNotStart;
  // For recovered.
  std::int64_t count = 0;

  static RecordingMessage stoppedForProtectedContent(double keptSeconds, bool savedLater) {
    return {Kind::stoppedForProtectedContent, keptSeconds, savedLater, false, RecordingFailure::couldNotStart, 0};
  }
  static RecordingMessage stoppedForFullDisk(bool saved) {
    return {Kind::stoppedForFullDisk, 0, false, saved, RecordingFailure::couldNotStart, 0};
  }
  static RecordingMessage failed(RecordingFailure failure, bool saved) {
    return {Kind::failed, 0, false, saved, failure, 0};
  }
  static RecordingMessage recovered(std::int64_t count) {
    return {Kind::recovered, 0, false, false, RecordingFailure::couldNotStart, count};
  }
  static RecordingMessage refusedForFullDisk() { return {}; }

  bool operator==(const RecordingMessage&) const = default;
};

}  // namespace quorvel
