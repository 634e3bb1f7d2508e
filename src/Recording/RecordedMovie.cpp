/*
 * Turns the engine's saved video into the movie that feed events and model states carry; a video
 * without an identity yields nothing, so callers must check the result.
 */
#include "Recording/RecordedMovie.h"

#include "VideoRecorderModel/SavedVideo.h"

namespace quorvel {

std::optional<RecordedMovie> RecordedMovie::from(const SavedVideo& video) {
  if (!video.recordingID) return std::nullopt;
  RecordedMovie movie;
  movie.id = *video.recordingID;
  movie.fileURL = video.fileURL;
  movie.recordedAt = video.recordedAt;
  movie.durationSeconds = video.duration;
  movie.hasMicrophoneTrack = video.recordedMicrophone;
  movie.wasRecovered = video.wasRecovered;
  movie.endsBeforeProtectedContent = video.endsBeforeProtectedContent;
  if (const auto& source = video.source) {
    // For a window source the mode keeps its default, app; the names and the bundle identifier
    // below are copied for displays as well.
    if (source->display) movie.mode = source->display->sourceRect ? RecordingMode::area : RecordingMode::screen;
    movie.appName = source->appName;
    movie.windowTitle = source->windowTitle;
    movie.bundleID = source->bundleID;
  }
  return movie;
}

}  // namespace quorvel
