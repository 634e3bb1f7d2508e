#pragma once
// Why a recording ended, or never started, without finishing normally.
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

}  // namespace quorvel
