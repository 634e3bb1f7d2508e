#pragma once
// The movie writer of one recording: takes the pictures, the app's or computer's sound and the microphone
// from the capture back ends on its sample queue and writes them through a MovieEncoding. The session
// starts at the first picture, and the sound heard from its time on is written whole, also a block that
// began a moment before it or reached the writer first; pauses are taken out of the movie's time line, and
// the sound heard up to a pause or the end, which reaches the writer a moment after the pictures of its
// time, is still written up to there, as is the sound heard from the resume on; the last picture is
// written again while nothing new comes, and microphone silence is filled in, so that every track runs on;
// the protected-picture detector is fed and asked every half second, also before the first picture. A
// capture that ticks at the frame rate gets a frame in the movie for every tick: a tick without a new
// picture holds the last one, written again without converting it anew. It never waits for the encoding: a
// sample the encoding has no room for is dropped and counted, as are the ticks the capture skipped once
// the movie began, so that the frames dropped are the ticks missing from the movie. A new picture dropped
// so is not lost, though: the next frame that finds room writes it, unless a newer one came, and so does
// the end of the movie.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/FFmpeg/FFmpegPointers.h"
#include "VideoAnalysis/ProtectedContentMonitor.h"
#include "VideoCapture/EarlySound.h"
#include "VideoCapture/FrameCopies.h"
#include "VideoCapture/HostNanoseconds.h"
#include "VideoCapture/MicrophoneSound.h"
#include "VideoCapture/MovieEncoding.h"
#include "VideoCapture/PixelBufferPicture.h"
#include "VideoEngine/VideoWriterRequest.h"
#include "VideoEngine/VideoWriting.h"
#include "VideoMark/MarkedFrames.h"

namespace quorvel {

class VideoWriterPipeline final : public VideoWriting {
 public:
  // `marker` only when the request marks its pictures; `now` reads the clock the capture times are on.
  VideoWriterPipeline(const VideoWriterRequest& request, std::unique_ptr<MovieEncoding> encoding,
                      std::unique_ptr<MarkedFrames> marker, std::function<std::int64_t()> now = hostNanosecondsNow);
  ~VideoWriterPipeline() override;

  // Before the first sample: makes the conversion of captured pictures and as many converted frames as
  // are alive at once with an encoding that holds `encodingRoom` pictures, so that the first pictures of
  // the recording find them made. Writes nothing.
  void prepare(int encodingRoom);

  SerialExecutor& sampleQueue() override { return *sampleQueue_; }
  void captureDidOutputFrame(const CapturedFrame& frame) override;
  void captureDidOutputAudio(const CapturedAudio& audio) override;
  void captureDidOutputMicrophone(const CapturedAudio& audio) override;
  void captureDidStop(const CaptureStopReason& reason) override;

  void pause() override;
  void resume() override;
  bool isPaused() override;
  VideoWriterStatistics statistics() override;
  Task<void> endPicture() override;
  Task<VideoWriterResult> finish() override;
  void cancel() override;

 private:
  // Where the picture last stood still, paused or ended (adjusted), and the offset of the samples
  // taken before then.
  struct PictureStop {
    std::int64_t at = 0;
    std::int64_t offset = 0;
  };
  // The stretch of the movie's time line (adjusted) a sound block may fill: from the session's start or
  // the latest resume on, and up to the picture's stop for a block heard before it.
  struct SoundSpan {
    std::int64_t from = 0;
    std::optional<std::int64_t> until;
  };
  struct PausedFrame {
    FrameStatus status = FrameStatus::unknown;
    // The picture as it would be written, and its measures, when the frame had one.
    FrameReference picture;
    std::optional<FrameStatistics> statistics;
  };

  void requireSampleQueue() const;
  double sessionSeconds(std::int64_t time) const;
  std::optional<std::int64_t> microphoneEnd() const;
  std::optional<std::int64_t> writtenEnd() const;

  FrameSample pictureSample(const PixelBufferView& picture, FrameStatus status, double seconds);
  // The picture as it is written: with the corner mark, or converted for the encoder.
  FrameReference writtenPicture(const PixelBufferView& picture);
  // A picture the encoding has no room for is kept as the unwritten one.
  void appendPicture(std::shared_ptr<const PixelBufferPicture> picture, std::int64_t time,
                     bool evenWithoutRoom = false);
  // `make` gives the frame to write, once the video track is known to take it (or whatever its room);
  // `counted` counts it. Whether it was written.
  template <class Make>
  bool appendMade(Make make, std::int64_t time, std::int64_t VideoWriterStatistics::*counted,
                  bool evenWithoutRoom = false);
  // Whether a frame is the capture's tick right after the last frame, the ticks it skipped aside: a
  // source that ticks at the frame rate, not one that sends frames only now and then. A tick is stamped
  // when it is read, up to a frame late, so two ticks in a row lie less than two frames apart.
  bool isNextTick(std::int64_t time, std::int64_t skippedTicks) const;
  // A tick without a new picture shows the last one for its time, as a frame of its own.
  void holdPicture(std::int64_t time);
  void repeatStill(std::int64_t time);
  void applyResume(std::int64_t captureTime, bool withoutPicture);
  void checkProtectedContent(double seconds);
  void handleDecision(const ProtectedContentMonitor::Decision& decision);
  void receivePreSessionFrame(FrameStatus status, std::int64_t captureTime);
  double preSessionSeconds(std::int64_t captureTime);
  void checkPreSession(double seconds);
  void reportWriterFailure();
  // Sound heard before it that comes afterwards is still written, up to there. None before any pause or end.
  std::optional<PictureStop> pictureStop() const;
  // Hands a sound block of the movie's session to `write` with its adjusted time and span, or keeps it
  // `waiting` for the resume; leaves out what was heard while the picture stood still.
  template <class Write>
  void placeSound(MovieTrack track, const EarlySound::Block& block, EarlySound& waiting, Write write);
  // `time` is adjusted; what lies outside the span is left out.
  void writeSound(std::shared_ptr<const SoundSampleBuffer> sound, std::int64_t time, SoundSpan span);
  void writeMicrophone(const SoundSampleBuffer& sound, std::int64_t time, SoundSpan span);
  // The track's sound has come up to `end` (adjusted): the picture's end waits no longer for it.
  void soundHeardUntil(MovieTrack track, std::int64_t end);
  void stopWaitingForSound();
  // The sound kept while the movie could not take it, before its first picture or while paused: what
  // was heard from `since` (a capture time) on, from the session's start or the resume on.
  void writeWaitingSound(std::int64_t since);
  void fillMicrophoneSilence(std::int64_t time);
  bool appendSilence(std::int64_t until);
  bool closeSession();
  // Ends the session where the written tracks end, the last picture written again up to there.
  void closeWithLastPicture();
  void decideAtEnd();
  VideoWriterStatistics statisticsNow() const;
  VideoWriterResult makeResult(bool wroteVideo, const std::optional<std::string>& failure) const;

  VideoFormat format_;
  bool recordsSound_;
  bool recordsMicrophone_;
  bool detectsProtectedContent_;
  std::function<void(VideoWriterEvent)> events_;
  std::function<void(CaptureStopReason)> stopped_;
  std::function<std::int64_t()> now_;
  std::int64_t frameDuration_;
  std::unique_ptr<MovieEncoding> encoding_;
  std::unique_ptr<MarkedFrames> marker_;
  ProtectedContentMonitor::Configuration monitorConfiguration_;
  ProtectedContentMonitor monitor_;

  // Times are host-clock nanoseconds; "adjusted" ones have the pauses taken out.
  std::optional<std::int64_t> sessionStart_;
  std::int64_t offset_ = 0;
  bool isPaused_ = false;
  bool resumePending_ = false;
  std::optional<std::int64_t> pausedAt_;
  // The offset of the samples taken before the latest pause.
  std::int64_t pausedOffset_ = 0;
  // Capture time of the latest resume.
  std::int64_t resumedAt_ = 0;
  // Where the picture ended; none before endPicture().
  std::optional<std::int64_t> endAt_;
  // endPicture()'s wait, and the tracks it still waits for.
  std::optional<Continuation<void>> soundAtEnd_;
  bool awaitsSound_ = false;
  bool awaitsMicrophone_ = false;
  std::optional<std::int64_t> lastVideoTime_;
  // Adjusted time of the last frame that came once the movie began, with a picture or without.
  std::optional<std::int64_t> lastFrameTime_;
  std::optional<std::int64_t> lastAudioEnd_;
  // The microphone track lies end to end from the session's start, so its end is a count of frames.
  std::optional<std::int64_t> microphoneFrames_;
  MicrophoneSound microphoneSound_;
  EarlySound earlySound_;
  EarlySound earlyMicrophone_;
  bool saidMicrophoneIsQuiet_ = false;
  FrameConverter converter_;
  FrameReference lastPicture_;
  // The newest picture, when the encoding had no room for it: the screen shows it until a newer one comes,
  // and a capture that sends a picture only when something changed never sends it again, so the next frame
  // writes it in place of the last picture written.
  std::shared_ptr<const PixelBufferPicture> unwritten_;
  std::optional<PausedFrame> shownDuringPause_;
  std::optional<std::int64_t> preSessionOrigin_;
  std::optional<std::int64_t> preSessionLastTime_;
  std::optional<ProtectedContentMonitor> preSessionMonitor_;
  bool acceptsSamples_ = true;
  std::optional<ProtectedContentMonitor::Detection> detection_;
  std::optional<std::string> failure_;
  std::optional<VideoRecorderNotice> notice_;
  double nextDecision_ = 0.5;
  VideoWriterStatistics statisticsSoFar_;

  // Last, so that it goes first: its thread finishes the jobs already queued while everything above lives.
  std::unique_ptr<SerialExecutor> sampleQueue_;
};

}  // namespace quorvel
