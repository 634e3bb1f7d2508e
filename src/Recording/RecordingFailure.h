#pragma once
// Why a recording ended, or never started, without finishing normally. The raw texts are what the
// recording log writes.
#include <optional>
#include <string_view>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class RecordingFailure {
  screenRecordingNotAllowed,
  windowGone,
  displayGone,
  pictureInPictureWindow,  // a floating video window, which is never recorded
  sourceUnavailable,       // choosing what to record failed
  microphoneUnavailable,
  libraryFolderMissing,
  couldNotStart,  // picture or sound capture could not start
  captureEnded,   // the display server ended the capture on its own
  fileNotWritten,
  noPicture,
  notPlaced,  // the finished movie could not be placed in the library
};

inline constexpr auto recordingFailureRawValues = rawValueTable<RecordingFailure>({
    {RecordingFailure::screenRecordingNotAllowed, "screenRecordingNotAllowed"},
    {RecordingFailure::windowGone, "windowGone"},
    {RecordingFailure::displayGone, "displayGone"},
    {RecordingFailure::pictureInPictureWindow, "pictureInPictureWindow"},
    {RecordingFailure::sourceUnavailable, "sourceUnavailable"},
    {RecordingFailure::microphoneUnavailable, "microphoneUnavailable"},
    {RecordingFailure::libraryFolderMissing, "libraryFolderMissing"},
    {RecordingFailure::couldNotStart, "couldNotStart"},
    {RecordingFailure::captureEnded, "captureEnded"},
    {RecordingFailure::fileNotWritten, "fileNotWritten"},
    {RecordingFailure::noPicture, "noPicture"},
    {RecordingFailure::notPlaced, "notPlaced"},
});
inline constexpr auto allRecordingFailures = recordingFailureRawValues.values();
constexpr std::string_view toString(RecordingFailure failure) { return recordingFailureRawValues.raw(failure); }
constexpr std::optional<RecordingFailure> recordingFailureFromString(std::string_view rawValue) {
  return recordingFailureRawValues.value(rawValue);
}

}  // namespace quorvel
