/*
 * Checks the plain values around a recording without a model or an engine. Raw strings become
 * modes, failures and sounds; a request yields its mode, its sound and whether it records voices;
 * a state yields its flags, saved movie and message; and a saved video becomes a recorded movie.
 * The calls are synchronous, and the tests share only a movie ID that is made once per run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Recording/RecordingState.h"
#include "VideoRecorderModel/SavedVideo.h"

namespace quorvel {
namespace {

// Fixed for the whole run, so movies from separate someMovie() calls compare equal.
const Uuid movieID = Uuid::random();

RecordedMovie someMovie() {
  RecordedMovie movie;
  movie.id = movieID;
  movie.fileURL = "/movies/a.mov";
  return movie;
}

TEST(RecordingValuesTest, RawValuesReadExactly) {
  EXPECT_EQ(recordingModeFromString("screen"), RecordingMode::screen);
  // Reading is case-sensitive, and "window" is no raw value because recordings of a window have
  // the mode app.
  for (const char* other : {"Screen", "", "window"}) EXPECT_EQ(recordingModeFromString(other), std::nullopt);
  EXPECT_EQ(recordingFailureFromString("notPlaced"), RecordingFailure::notPlaced);
  EXPECT_EQ(toString(RecordingFailure::screenRecordingNotAllowed), "screenRecordingNotAllowed");
  EXPECT_EQ(recordingSoundFromString("all"), RecordingSound::all);
  // begin and end come from two separate calls, so soundChoices must return a view of lasting
  // storage; a fresh container for each call would give iterators that do not belong together.
  EXPECT_EQ(std::vector(soundChoices(RecordingMode::app).begin(), soundChoices(RecordingMode::app).end()),
            std::vector{RecordingSound::app});
  EXPECT_EQ(std::vector(soundChoices(RecordingMode::area).begin(), soundChoices(RecordingMode::area).end()),
            (std::vector{RecordingSound::none, RecordingSound::all}));
  EXPECT_FALSE(showsPointer(RecordingMode::app));
  EXPECT_TRUE(showsPointer(RecordingMode::screen));
  EXPECT_TRUE(stopsOnProtectedContent(RecordingMode::app));
  EXPECT_FALSE(stopsOnProtectedContent(RecordingMode::area));
}

TEST(RecordingValuesTest, RequestModeSoundAndVoices) {
  using Target = RecordingRequest::Target;
  using SystemSound = RecordingRequest::SystemSound;
  const RecordingRequest window{Target::window(5), SystemSound::none, false};
  EXPECT_EQ(window.mode(), RecordingMode::app);
  // A window has the sound of its app whatever SystemSound says. That is why it records voices
  // even with the microphone off, while the display below needs system sound or the microphone for
  // that.
  EXPECT_EQ(window.sound(), RecordingSound::app);
  EXPECT_TRUE(window.recordsVoices());
  const RecordingRequest display{Target::display(1), SystemSound::none, false};
  EXPECT_EQ(display.mode(), RecordingMode::screen);
  EXPECT_EQ(display.sound(), RecordingSound::none);
  EXPECT_FALSE(display.recordsVoices());
  EXPECT_TRUE((RecordingRequest{Target::display(1), SystemSound::none, true}.recordsVoices()));
  const RecordingRequest area{Target::areaOf(1, {1, 2, 3, 4}), SystemSound::all, false};
  EXPECT_EQ(area.mode(), RecordingMode::area);
  EXPECT_EQ(area.sound(), RecordingSound::all);
  EXPECT_TRUE(area.recordsVoices());
  // The areas differ only in their last number, 4 against 5, so the whole rectangle must take part
  // in the comparison.
  EXPECT_NE(area, (RecordingRequest{Target::areaOf(1, {1, 2, 3, 5}), SystemSound::all, false}));
}

// Busy and capturing are separate: starting and finishing are busy without capturing, and paused
// still counts as capturing. Starting has no progress to show yet.
TEST(RecordingValuesTest, StateFlagsProgressMovieAndMessage) {
  const RecordingProgress progress{RecordingMode::area, 3, std::nullopt, std::nullopt, false, false, 0};
  const RecordingState finishing = RecordingState::finishing(progress);
  EXPECT_TRUE(finishing.isBusy());
  EXPECT_FALSE(finishing.isCapturing());
  EXPECT_EQ(finishing.progress, progress);
  const RecordingState starting = RecordingState::starting(RecordingMode::app);
  EXPECT_TRUE(starting.isBusy());
  EXPECT_FALSE(starting.isCapturing() || starting.progress);
  EXPECT_TRUE(RecordingState::paused(progress).isCapturing());
  EXPECT_TRUE(RecordingState::consentReminder({}).isAsking());
  EXPECT_FALSE(RecordingState::idle().isAsking() || RecordingState::idle().isBusy());

  // The flag in the message says whether a movie was saved: false here, true further down where
  // the same failure comes with one.
  EXPECT_EQ(RecordingState::failed(RecordingFailure::noPicture, std::nullopt).message(),
            RecordingMessage::failed(RecordingFailure::noPicture, false));
  EXPECT_EQ(RecordingState::failed(RecordingFailure::noPicture, std::nullopt).savedMovie(), std::nullopt);
  const RecordingState failedWithMovie = RecordingState::failed(RecordingFailure::noPicture, someMovie());
  EXPECT_EQ(failedWithMovie.message(), RecordingMessage::failed(RecordingFailure::noPicture, true));
  EXPECT_EQ(failedWithMovie.savedMovie(), someMovie());
  EXPECT_EQ(RecordingState::stoppedForFullDisk(std::nullopt).message(), RecordingMessage::stoppedForFullDisk(false));
  EXPECT_EQ(RecordingState::finished(someMovie()).savedMovie(), someMovie());
  EXPECT_EQ(RecordingState::finished(someMovie()).message(), std::nullopt);
  EXPECT_EQ(RecordingState::idle().savedMovie(), std::nullopt);
  EXPECT_EQ(RecordingState::idle().message(), std::nullopt);
  EXPECT_EQ(RecordingState::refusedForFullDisk().message(), RecordingMessage::refusedForFullDisk());

  // Unlike the failure message, this one is built from the 4.5 seconds and the flag alone, so
  // leaving out the movie gives an equal message.
  const RecordingState stopped = RecordingState::stoppedForProtectedContent({4.5, someMovie(), false});
  EXPECT_EQ(stopped.savedMovie(), someMovie());
  EXPECT_EQ(stopped.message(), RecordingMessage::stoppedForProtectedContent(4.5, false));
  EXPECT_EQ(RecordingState::stoppedForProtectedContent({4.5, std::nullopt, false}).message(), stopped.message());
}

TEST(RecordingValuesTest, MovieFromSavedVideo) {
  SavedVideo video;
  video.fileURL = "/movies/b.mov";
  video.duration = 12.5;
  video.recordedMicrophone = true;
  video.endsBeforeProtectedContent = true;
  // Without a recording ID there is no movie, even though all the other values are present.
  EXPECT_EQ(RecordedMovie::from(video), std::nullopt);

  video.recordingID = movieID;
  auto movie = RecordedMovie::from(video);
  ASSERT_TRUE(movie);
  EXPECT_EQ(movie->id, movieID);
  // With no source to go by, the mode falls back to app.
  EXPECT_EQ(movie->mode, RecordingMode::app);
  EXPECT_EQ(movie->durationSeconds, 12.5);
  EXPECT_TRUE(movie->hasMicrophoneTrack && movie->endsBeforeProtectedContent && !movie->wasRecovered);
  EXPECT_FALSE(movie->appName || movie->windowTitle || movie->bundleID);

  VideoSource source;
  source.appName = "Viewer";
  source.windowTitle = "Plans";
  source.bundleID = "org.example.viewer";
  video.source = source;
  EXPECT_EQ(RecordedMovie::from(video)->mode, RecordingMode::app);
  EXPECT_EQ(RecordedMovie::from(video)->windowTitle, "Plans");
  // The display decides the mode: a source without one is an app, a display without a rectangle is
  // a screen, and a display with a rectangle is an area.
  source.display = VideoDisplayArea{2, std::nullopt};
  video.source = source;
  EXPECT_EQ(RecordedMovie::from(video)->mode, RecordingMode::screen);
  source.display->sourceRect = CaptureRect{0, 0, 10, 10};
  video.source = source;
  EXPECT_EQ(RecordedMovie::from(video)->mode, RecordingMode::area);
}

}  // namespace
}  // namespace quorvel
