/*
 * Puts captured frames on the movie's time line and hands them to the encoding, with all state
 * kept on the sample queue. A frame's capture time loses the pause offset; the first picture then
 * opens the session, and later frames are appended, held or repeated by whether they bring a
 * picture. The monitor is fed after the writing, and a detection or an encoding failure clears
 * acceptsSamples_, which turns later frames away. Calls such as pause, resume and statistics enter
 * the queue with sync instead of taking a lock. Finishing closes the session on the queue, awaits
 * the encoding outside it and returns to the queue for the result.
 */
#include "VideoCapture/VideoWriterPipeline.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "VideoAnalysis/FrameAnalyzer.h"
#include "VideoCapture/FrameCopies.h"
#include "VideoCapture/HostNanoseconds.h"
#include "VideoCapture/PixelBufferPicture.h"

namespace quorvel {
namespace {

constexpr double pipelineDecisionStride = 0.5;
// A still is written again half a second behind the newest sample, once the last one is a second old.
constexpr std::int64_t pipelineStillDelay = nanosecondsPerSecond / 2;
constexpr std::int64_t pipelineStillInterval = nanosecondsPerSecond;
// A first sample this soon after a resume counts from the resume: the pictures come every frame, and the
// sound some way behind them, so what was heard before the first of them follows the pause as well.
constexpr std::int64_t pipelineResumeCatchUp = nanosecondsPerSecond / 2;

}  // namespace

// The frame duration is cut to whole nanoseconds: 30 frames a second give 33,333,333.
VideoWriterPipeline::VideoWriterPipeline(const VideoWriterRequest& request, std::unique_ptr<MovieEncoding> encoding,
                                         std::unique_ptr<MarkedFrames> marker, std::function<std::int64_t()> now)
    : format_(request.format),
      recordsSound_(request.recordsSound),
      recordsMicrophone_(request.recordsMicrophone),
      detectsProtectedContent_(request.detectsProtectedContent),
      events_(request.events),
      stopped_(request.stopped),
      now_(std::move(now)),
      frameDuration_(nanosecondsPerSecond / framesPerSecond(request.format.frameRate)),
      encoding_(std::move(encoding)),
      marker_(std::move(marker)),
      monitorConfiguration_(request.monitor),
      monitor_(request.monitor, 0),
      converter_(request.width, request.height),
      sampleQueue_(std::make_unique<SerialExecutor>(ProductIdentity::current().label("video.samples"),
                                                    Priority::userInitiated)) {}

// The body runs before any member is destroyed, so the queue goes first whatever the order of
// declaration.
VideoWriterPipeline::~VideoWriterPipeline() { sampleQueue_.reset(); }

void VideoWriterPipeline::prepare(int encodingRoom) {
  // Marked pictures are converted by the corner mark and the encoding instead.
  if (marker_) return;
  // Beside the encoding's: the last picture written, kept to be written again, and the one converted.
  const int frames = encodingRoom + 2;
  // Made on the sample queue, where the converter is used; sync returns once that is done.
  sampleQueue_->sync([this, frames] { converter_.prepare(frames); });
}

// The sample state has no lock, so a sample on another thread would race with the queue; the
// process ends instead.
void VideoWriterPipeline::requireSampleQueue() const {
  if (!sampleQueue_->isCurrent()) {
    QuorvelCore::logger("video")->critical("a sample reached the movie writer off its sample queue");
    std::abort();
  }
}

// Without a session this counts from the clock's zero, so the callers here make sure of
// sessionStart_ first.
double VideoWriterPipeline::sessionSeconds(std::int64_t time) const {
  return secondsOfNanoseconds(time - sessionStart_.value_or(0));
}

// Half the rate is added so that the division rounds to the nearest nanosecond: at a rate of
// 48,000, two frames would end at 41,667 and not 41,666. Counting from the start keeps rounding
// errors from adding up.
std::optional<std::int64_t> VideoWriterPipeline::microphoneEnd() const {
  if (!sessionStart_ || !microphoneFrames_) return std::nullopt;
  return *sessionStart_ +
         (*microphoneFrames_ * nanosecondsPerSecond + MicrophoneSound::sampleRate / 2) / MicrophoneSound::sampleRate;
}

// The latest end among the tracks, or nothing while all are empty. A picture lasts one frame:
// written at 1,000 ms with 33 ms frames, beside sound up to 1,020 ms, it gives 1,033 ms.
std::optional<std::int64_t> VideoWriterPipeline::writtenEnd() const {
  std::optional<std::int64_t> end;
  const auto later = [&end](std::optional<std::int64_t> time) {
    if (time) end = std::max(end.value_or(*time), *time);
  };
  if (lastVideoTime_) later(*lastVideoTime_ + frameDuration_);
  later(lastAudioEnd_);
  later(microphoneEnd());
  return end;
}

void VideoWriterPipeline::captureDidOutputFrame(const CapturedFrame& frame) {
  requireSampleQueue();
  if (!acceptsSamples_ || endAt_) return;
  const auto captureTime = hostNanoseconds(frame.time);
  if (!captureTime) return;
  // From here on a null picture means a frame that brings nothing new to show, whatever its
  // status.
  const auto* picture = deliversPicture(frame.status) ? pixelBufferPicture(frame) : nullptr;
  // A frame read before the resume was read while paused, whenever it comes.
  if (isPaused_ || (resumePending_ && *captureTime < resumedAt_)) {
    // An idle frame says the screen is unchanged, so what was noted earlier in the pause stays.
    // Any other status replaces it, and one without a picture thereby forgets the earlier picture.
    if (frame.status != FrameStatus::idle) {
      shownDuringPause_ = PausedFrame{frame.status, nullptr, std::nullopt};
      if (picture != nullptr) {
        // This picture is newer than the one that found no room, which must not be written after
        // it.
        unwritten_.reset();
        shownDuringPause_->picture = writtenPicture(picture->pixelBuffer());
        shownDuringPause_->statistics = FrameAnalyzer::statistics(
            picture->pixelBuffer(), FrameAnalyzer::defaultGridSize, FrameAnalyzer::defaultInsetFraction, std::nullopt);
      }
    }
    return;
  }
  // Must come before the next line, since it sets the offset_ subtracted there.
  if (resumePending_) applyResume(*captureTime, picture == nullptr);
  const std::int64_t time = *captureTime - offset_;
  // Ticks lost before the movie began are no frames of the movie.
  if (sessionStart_) statisticsSoFar_.framesDropped += frame.skippedTicks;
  // Remembered here because sessionStart_ is set below, while the waiting sound is written at the
  // very end.
  const bool begins = !sessionStart_;
  if (begins) {
    if (picture == nullptr) {
      receivePreSessionFrame(frame.status, *captureTime);
      return;
    }
    encoding_->startSession(time);
    sessionStart_ = time;
    preSessionMonitor_.reset();
    preSessionOrigin_.reset();
    preSessionLastTime_.reset();
    // Until now nextDecision_ counted seconds since the first frame without a picture; the
    // session's seconds start again at 0.
    nextDecision_ = pipelineDecisionStride;
  }
  // A frame stamped before the session's start has no place in the movie and would give negative
  // seconds.
  if (time < *sessionStart_) return;
  const double seconds = sessionSeconds(time);
  FrameSample sample;
  if (picture != nullptr) {
    monitor_.countCompleteFrame(seconds);
    sample = pictureSample(picture->pixelBuffer(), frame.status, seconds);
    // This shared pointer shares ownership of the captured frame's picture while pointing at its
    // pixel buffer type, so the picture lives as long as unwritten_ may keep it.
    appendPicture(std::shared_ptr<const PixelBufferPicture>(frame.picture, picture), time);
  } else {
    // The order matters: a newer picture still waiting goes before the last one written. Otherwise
    // a steady tick gets a frame of its own, and a source that sends frames now and then only gets
    // the slower repeat.
    if (unwritten_) {
      appendPicture(unwritten_, time);
    } else if (isNextTick(time, frame.skippedTicks)) {
      holdPicture(time);
    } else {
      repeatStill(time);
    }
    sample = FrameSample::withoutPicture(frame.status, seconds);
  }
  // Set after the branches above, because isNextTick measures the gap from the frame before this
  // one.
  lastFrameTime_ = time;
  fillMicrophoneSilence(time);
  monitor_.addFrame(sample);
  checkProtectedContent(seconds);
  // writeWaitingSound takes a capture time. The adjusted start serves as one, since applyResume
  // leaves offset_ at 0 until a session exists.
  if (begins) writeWaitingSound(*sessionStart_);
}

// Measures the pixels only when the monitor wants them. A picture left unmeasured is passed on as
// idle; one whose measuring failed keeps its own status.
FrameSample VideoWriterPipeline::pictureSample(const PixelBufferView& picture, FrameStatus status, double seconds) {
  if (!detectsProtectedContent_ || !monitor_.shouldAnalyze(seconds)) {
    return FrameSample::withoutPicture(FrameStatus::idle, seconds);
  }
  const auto statistics = FrameAnalyzer::statistics(picture, FrameAnalyzer::defaultGridSize,
                                                    FrameAnalyzer::defaultInsetFraction, std::nullopt);
  return statistics ? FrameSample::measured(status, seconds, *statistics)
                    : FrameSample::withoutPicture(status, seconds);
}

FrameReference VideoWriterPipeline::writtenPicture(const PixelBufferView& picture) {
  return marker_ ? marker_->marked(picture, ColourTags{}) : converter_.convert(picture);
}

void VideoWriterPipeline::appendPicture(std::shared_ptr<const PixelBufferPicture> picture, std::int64_t time,
                                        bool evenWithoutRoom) {
  const PixelBufferView& pixels = picture->pixelBuffer();
  const bool written = appendMade([this, &pixels] { return writtenPicture(pixels); }, time,
                                  &VideoWriterStatistics::framesWritten, evenWithoutRoom);
  // Kept after any refusal: no room, a failed conversion, a time not past the last picture's, or a
  // failed encoding. Success clears whatever was waiting, as this picture is at least as new.
  unwritten_ = written ? nullptr : std::move(picture);
}

// With 33.3 ms frames and no skipped ticks the gap must be under 66.7 ms; with three skipped,
// under 166.7 ms.
bool VideoWriterPipeline::isNextTick(std::int64_t time, std::int64_t skippedTicks) const {
  return lastFrameTime_ && time - *lastFrameTime_ < (skippedTicks + 2) * frameDuration_;
}

void VideoWriterPipeline::holdPicture(std::int64_t time) {
  if (!lastPicture_) return;
  const AVFrame& last = *lastPicture_;
  // The reference into lastPicture_ holds, because appendMade runs `make` before it replaces that
  // member.
  appendMade([&last] { return sharedFrame(last); }, time, &VideoWriterStatistics::stillPicturesWritten);
}

template <class Make>
bool VideoWriterPipeline::appendMade(Make make, std::int64_t time, std::int64_t VideoWriterStatistics::*counted,
                                     bool evenWithoutRoom) {
  // Picture times must rise strictly. A frame at or before the last one is turned away without
  // counting as dropped.
  if (lastVideoTime_ && time <= *lastVideoTime_) return false;
  // Asked before `make` runs, so that no conversion is spent on a picture that would be dropped.
  if (!evenWithoutRoom && !encoding_->isReady(MovieTrack::video)) {
    ++statisticsSoFar_.framesDropped;
    return false;
  }
  FrameReference written = make();
  // The second reference is taken before the first is moved into the encoding; it becomes
  // lastPicture_ for holding and repeating.
  FrameReference kept = written ? sharedFrame(*written) : nullptr;
  if (!kept) {
    ++statisticsSoFar_.framesDropped;
    return false;
  }
  if (!encoding_->appendPicture(std::move(written), time)) {
    reportWriterFailure();
    return false;
  }
  ++(statisticsSoFar_.*counted);
  lastVideoTime_ = time;
  lastPicture_ = std::move(kept);
  return true;
}

// With the last picture at 10.0 s, a frame at 11.4 s would repeat it at 10.9 s, too soon; one at
// 11.5 s writes it at 11.0 s. A full encoding counts no drop here, as a later frame can try again.
void VideoWriterPipeline::repeatStill(std::int64_t time) {
  if (!acceptsSamples_ || !lastPicture_ || !lastVideoTime_) return;
  const std::int64_t at = time - pipelineStillDelay;
  if (at - *lastVideoTime_ < pipelineStillInterval || !encoding_->isReady(MovieTrack::video)) return;
  FrameReference again = sharedFrame(*lastPicture_);
  if (!again) return;
  if (!encoding_->appendPicture(std::move(again), at)) {
    reportWriterFailure();
    return;
  }
  lastVideoTime_ = at;
  ++statisticsSoFar_.stillPicturesWritten;
}

// Runs at the first frame after a resume. Without a session or a written end there is no pause to
// take out, and offset_ stays as it was.
void VideoWriterPipeline::applyResume(std::int64_t captureTime, bool withoutPicture) {
  resumePending_ = false;
  if (!pausedAt_ || !sessionStart_) return;
  // Say the movie paused at 20 s and resumed at 50 s. A frame at 50.2 s gives an offset of 30 s
  // and lands at 20.2 s; one at 51 s comes too late for that, gives 31 s and lands at 20 s. The
  // offset is replaced, not added to, so it covers earlier pauses too.
  offset_ = (captureTime - resumedAt_ < pipelineResumeCatchUp ? resumedAt_ : captureTime) - *pausedAt_;
  const double seconds = sessionSeconds(*pausedAt_);
  std::optional<FrameSample> sample;
  // The screen changed during the pause and this frame brings no picture, so the one seen then is
  // written at the point of the pause. Once written it is also the picture that later ticks hold.
  // A frame with its own picture makes it needless.
  if (withoutPicture && shownDuringPause_) {
    if (const AVFrame* picture = shownDuringPause_->picture.get()) {
      appendMade([picture] { return sharedFrame(*picture); }, *pausedAt_, &VideoWriterStatistics::framesWritten);
      monitor_.countCompleteFrame(seconds);
      const auto& statistics = shownDuringPause_->statistics;
      sample = statistics ? FrameSample::measured(shownDuringPause_->status, seconds, *statistics)
                          : FrameSample::withoutPicture(shownDuringPause_->status, seconds);
    } else {
      sample = FrameSample::withoutPicture(shownDuringPause_->status, seconds);
    }
  }
  monitor_.resume(seconds, sample);
  shownDuringPause_.reset();
  writeWaitingSound(resumedAt_);
}

void VideoWriterPipeline::checkProtectedContent(double seconds) {
  if (!detectsProtectedContent_ || detection_ || seconds < nextDecision_) return;
  // Counted from this check, not from the planned time: a check at 0.8 s sets the next to 1.3 s,
  // so a late one is not followed by a burst.
  nextDecision_ = seconds + pipelineDecisionStride;
  handleDecision(monitor_.decision(seconds));
}

// Notices are sent only when they change, so repeated equal decisions stay silent.
void VideoWriterPipeline::handleDecision(const ProtectedContentMonitor::Decision& decision) {
  std::visit(
      [this](const auto& answer) {
        using Answer = std::decay_t<decltype(answer)>;
        if constexpr (std::is_same_v<Answer, ProtectedContentMonitor::KeepRecording>) {
          if (notice_) {
            notice_.reset();
            events_(VideoWriterEvent::noticeChanged(std::nullopt));
          }
        } else if constexpr (std::is_same_v<Answer, ProtectedContentMonitor::BlankWithoutSustainedSound>) {
          if (notice_ != VideoRecorderNotice::pictureBlank) {
            notice_ = VideoRecorderNotice::pictureBlank;
            events_(VideoWriterEvent::noticeChanged(notice_));
          }
        } else {
          // The remaining answer is a detection. It is final: detection_ stops further checks, and
          // acceptsSamples_ turns away later frames.
          detection_ = answer;
          acceptsSamples_ = false;
          QuorvelCore::logger("video")->info("protected or blank picture while sound played: stopping ({})",
                                             answer.reason);
          events_(VideoWriterEvent::protectedContent(answer));
        }
      },
      decision);
}

void VideoWriterPipeline::receivePreSessionFrame(FrameStatus status, std::int64_t captureTime) {
  // Goes first, because it creates the monitor that the next line uses.
  const double seconds = preSessionSeconds(captureTime);
  preSessionMonitor_->addFrame(FrameSample::withoutPicture(status, seconds));
  checkPreSession(seconds);
}

double VideoWriterPipeline::preSessionSeconds(std::int64_t captureTime) {
  if (!preSessionMonitor_) {
    preSessionMonitor_.emplace(monitorConfiguration_, 0);
    preSessionOrigin_ = captureTime;
    nextDecision_ = pipelineDecisionStride;
  }
  // The latest time is kept for decideAtEnd; a frame older than the first one counts as second 0.
  preSessionLastTime_ = std::max(preSessionLastTime_.value_or(captureTime), captureTime);
  return std::max(0.0, secondsOfNanoseconds(captureTime - *preSessionOrigin_));
}

void VideoWriterPipeline::checkPreSession(double seconds) {
  if (!detectsProtectedContent_ || detection_ || seconds < nextDecision_ || !preSessionMonitor_) return;
  nextDecision_ = seconds + pipelineDecisionStride;
  handleDecision(preSessionMonitor_->decision(seconds));
}

// Only the first failure is kept and reported; the fixed sentence stands in when the encoding
// gives none.
void VideoWriterPipeline::reportWriterFailure() {
  if (failure_) return;
  failure_ = encoding_->failure().value_or("The movie file could not be written.");
  acceptsSamples_ = false;
  QuorvelCore::logger("video")->error("the movie writer failed: {}", *failure_);
  events_(VideoWriterEvent::writerFailed(*failure_));
}

// Passed on directly from the calling thread, as it touches no sample state.
void VideoWriterPipeline::captureDidStop(const CaptureStopReason& reason) { stopped_(reason); }

void VideoWriterPipeline::pause() {
  sampleQueue_->sync([this] {
    if (isPaused_) return;
    isPaused_ = true;
    // A pause may come before any frame followed the last resume. That resume is then dropped, and
    // the next one works out the whole offset anew.
    resumePending_ = false;
    shownDuringPause_.reset();
    // The pause lies where the written tracks end, not at the moment of the call. It is empty when
    // nothing was written.
    pausedAt_ = writtenEnd();
    pausedOffset_ = offset_;
    // Watching for a first picture starts afresh after the pause, so paused time does not count as
    // time without one.
    preSessionMonitor_.reset();
    preSessionOrigin_.reset();
    preSessionLastTime_.reset();
  });
}

void VideoWriterPipeline::resume() {
  sampleQueue_->sync([this] {
    if (!isPaused_) return;
    isPaused_ = false;
    // With nothing written before the pause there is no gap to close, and the next picture simply
    // starts the session.
    resumePending_ = pausedAt_.has_value();
    resumedAt_ = now_();
  });
}

bool VideoWriterPipeline::isPaused() {
  return sampleQueue_->sync([this] { return isPaused_; });
}

VideoWriterStatistics VideoWriterPipeline::statistics() {
  return sampleQueue_->sync([this] { return statisticsNow(); });
}

VideoWriterStatistics VideoWriterPipeline::statisticsNow() const {
  VideoWriterStatistics statistics = statisticsSoFar_;
  // With no session or nothing written, the recorded seconds keep their default.
  const auto end = writtenEnd();
  if (sessionStart_ && end) statistics.recordedSeconds = std::max(0.0, sessionSeconds(*end));
  statistics.normalPictureSeconds = monitor_.normalSeconds();
  return statistics;
}

Task<VideoWriterResult> VideoWriterPipeline::finish() {
  const bool wroteVideo = sampleQueue_->sync([this] { return closeSession(); });
  // Without a written picture there is no movie to complete: the encoding is cancelled and the
  // result has a duration of 0.
  if (!wroteVideo) {
    encoding_->cancel();
    co_return sampleQueue_->sync([this] { return makeResult(false, std::nullopt); });
  }
  Task<std::optional<std::string>> finishing = encoding_->finish();
  // Awaited outside the queue, so that its thread is not held while the encoding completes.
  const std::optional<std::string> failure = co_await std::move(finishing);
  co_return sampleQueue_->sync([this, &failure] { return makeResult(true, failure); });
}

void VideoWriterPipeline::cancel() {
  // Done before the encoding is cancelled: sync waits for the frame being handled, and frames that
  // come later return early.
  sampleQueue_->sync([this] { acceptsSamples_ = false; });
  encoding_->cancel();
}

bool VideoWriterPipeline::closeSession() {
  acceptsSamples_ = false;
  // Must precede the choice below, since a detection made only now also decides where the movie
  // ends.
  decideAtEnd();
  if (!sessionStart_ || statisticsSoFar_.framesWritten < 1) return false;
  if (detection_) {
    // Ends the movie at the detection: a start at 100 s and a detection at 12.5 s end it at 112.5
    // s, whatever was written later.
    encoding_->endSession(*sessionStart_ + nanosecondsOfSeconds(detection_->detectedAt));
  } else if (!failure_) {
    // The encoder's room bounds how far the writing may fall behind while pictures keep coming; these last
    // ones are what makes the movie end on the screen's last picture and last as long as the recording, so
    // they go in even when that room is full, as a busy computer leaves it.
    if (unwritten_ && lastFrameTime_) appendPicture(unwritten_, *lastFrameTime_, true);
    closeWithLastPicture();
  }
  lastPicture_.reset();
  unwritten_.reset();
  shownDuringPause_.reset();
  return true;
}

void VideoWriterPipeline::closeWithLastPicture() {
  // The failure is checked again because appending the waiting picture just before may have set
  // it.
  if (const auto end = writtenEnd(); !failure_ && end) {
    // If sound runs to 10.0 s and the last picture stands at 9.2 s, 33 ms frames put it again at
    // 9.967 s. When the picture track is itself the longest, this equals lastVideoTime_ and
    // nothing is added.
    const std::int64_t lastFrameAt = *end - frameDuration_;
    if (lastPicture_ && lastVideoTime_ && lastFrameAt > *lastVideoTime_) {
      FrameReference again = sharedFrame(*lastPicture_);
      if (again && encoding_->appendPicture(std::move(again), lastFrameAt)) lastVideoTime_ = lastFrameAt;
    }
    encoding_->endSession(*end);
  }
}

// Asks the session's monitor if something was written, otherwise the one that watched before the
// first picture. Only a detection counts here; it reaches the caller through the result, not as an
// event.
void VideoWriterPipeline::decideAtEnd() {
  if (!detectsProtectedContent_ || detection_) return;
  std::optional<ProtectedContentMonitor::Decision> decision;
  if (const auto end = writtenEnd(); sessionStart_ && end) {
    decision = monitor_.decisionAtEnd(sessionSeconds(*end));
  } else if (preSessionMonitor_ && preSessionOrigin_ && preSessionLastTime_) {
    decision = preSessionMonitor_->decisionAtEnd(
        std::max(0.0, secondsOfNanoseconds(*preSessionLastTime_ - *preSessionOrigin_)));
  }
  if (!decision) return;
  if (const auto* found = std::get_if<ProtectedContentMonitor::Detection>(&*decision)) {
    detection_ = *found;
    QuorvelCore::logger("video")->info("protected or blank picture at the end: {}", found->reason);
  }
}

VideoWriterResult VideoWriterPipeline::makeResult(bool wroteVideo, const std::optional<std::string>& failure) const {
  VideoWriterResult result;
  result.wroteVideo = wroteVideo;
  result.statistics = statisticsNow();
  result.duration = wroteVideo ? result.statistics.recordedSeconds : 0;
  // A failure met while writing goes before one reported by the encoding's finish, as it came
  // first.
  result.failure = failure_ ? failure_ : failure;
  result.detection = detection_;
  result.encoder = encoding_->name();
  result.codec = std::string(toString(format_.codec));
  return result;
}

}  // namespace quorvel
