#pragma once
// Why a recording did not start, or how it ended other than normally; the engine's last snapshot of
// the attempt carries it.
#include <optional>
#include <string>
#include <utility>

namespace quorvel {

struct VideoRecorderProblem {
  enum class Kind {
    protectedContent,            // protected picture appeared; the seconds before it are kept
    protectedContentSavedLater,  // as above, but cutting failed: the kept part is saved later
    captureEnded,                // the screen capture ended on its own
    captureFailed,               // starting the screen capture failed
    writerFailed,
    libraryFolderMissing,
    diskFull,                // too little space to start
    diskFullWhileRecording,  // space ran low; the recording was finished
    placingFailed,           // the movie stays at `path`
    soundNotPlaying,
    soundNotAllowed,
    soundFailed,
    screenRecordingDenied,
    windowUnavailable,
    noPicture,
    microphoneUnavailable,
  };
  Kind kind = Kind::noPicture;
  // For protectedContent and protectedContentSavedLater.
  double keptSeconds = 0;
  // For captureEnded and writerFailed: whether what was recorded was saved.
  bool saved = false;
  // Describes the failure: required for protectedContentSavedLater, captureFailed, writerFailed,
  // placingFailed and soundFailed; for captureEnded only when the cause is known.
  std::optional<std::string> detail;
  // For libraryFolderMissing, diskFull, diskFullWhileRecording and placingFailed.
  std::string path;
  // For the three sound problems: the app's name.
  std::string app;

  static VideoRecorderProblem protectedContent(double keptSeconds) {
    return {Kind::protectedContent, keptSeconds, false, std::nullopt, {}, {}};
  }
  static VideoRecorderProblem protectedContentSavedLater(double keptSeconds, std::string detail) {
    return {Kind::protectedContentSavedLater, keptSeconds, false, std::move(detail), {}, {}};
  }
  static VideoRecorderProblem captureEnded(bool saved, std::optional<std::string> detail) {
    return {Kind::captureEnded, 0, saved, std::move(detail), {}, {}};
  }
  static VideoRecorderProblem captureFailed(std::string detail) {
    return {Kind::captureFailed, 0, false, std::move(detail), {}, {}};
  }
  static VideoRecorderProblem writerFailed(bool saved, std::string detail) {
    return {Kind::writerFailed, 0, saved, std::move(detail), {}, {}};
  }
  static VideoRecorderProblem libraryFolderMissing(std::string path) {
    return {Kind::libraryFolderMissing, 0, false, std::nullopt, std::move(path), {}};
  }
  static VideoRecorderProblem diskFull(std::string path) {
    return {Kind::diskFull, 0, false, std::nullopt, std::move(path), {}};
  }
  static VideoRecorderProblem diskFullWhileRecording(std::string path) {
    return {Kind::diskFullWhileRecording, 0, false, std::nullopt, std::move(path), {}};
  }
  static VideoRecorderProblem placingFailed(std::string path, std::string detail) {
    return {Kind::placingFailed, 0, false, std::move(detail), std::move(path), {}};
  }
  static VideoRecorderProblem soundNotPlaying(std::string app) {
    return {Kind::soundNotPlaying, 0, false, std::nullopt, {}, std::move(app)};
  }
  static VideoRecorderProblem soundNotAllowed(std::string app) {
    return {Kind::soundNotAllowed, 0, false, std::nullopt, {}, std::move(app)};
  }
  static VideoRecorderProblem soundFailed(std::string app, std::string detail) {
    return {Kind::soundFailed, 0, false, std::move(detail), {}, std::move(app)};
  }
  static VideoRecorderProblem screenRecordingDenied() { return {Kind::screenRecordingDenied, 0, false, {}, {}, {}}; }
  static VideoRecorderProblem windowUnavailable() { return {Kind::windowUnavailable, 0, false, {}, {}, {}}; }
  static VideoRecorderProblem noPicture() { return {Kind::noPicture, 0, false, {}, {}, {}}; }
  static VideoRecorderProblem microphoneUnavailable() { return {Kind::microphoneUnavailable, 0, false, {}, {}, {}}; }

  bool operator==(const VideoRecorderProblem&) const = default;
};

}  // namespace quorvel
