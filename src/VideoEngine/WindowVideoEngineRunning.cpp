/*
 * Steers a window recording once it runs and samples its progress. Callers pause, resume and stop
 * it, while the writer, the capture, the sound source and the disk check report through events
 * that handle() takes one recording at a time. Whatever ends a recording becomes an Ending passed
 * to finishRecording(). Changes to snapshot_ reach observers through publish(), which
 * refreshProgress() leaves to its callers.
 */
#include <cmath>
#include <utility>

#include "VideoEngine/VideoLog.h"
#include "VideoEngine/WindowVideoEngine.h"

namespace quorvel {

// Rounds down, so 12.38 becomes 12.3. Two samples within the same tenth compare equal, which
// spares tick() a publish.
double WindowVideoEngine::flooredToTenth(double seconds) { return std::floor(seconds * 10) / 10; }

void WindowVideoEngine::pauseRecording() {
  if (snapshot_.phase != VideoRecorderPhase::recording || !current_) return;
  // The pipeline pauses before its statistics are read, so the published figures are those of the
  // pause; tick() refreshes nothing until the recording resumes.
  current_->pipeline->pause();
  snapshot_.phase = VideoRecorderPhase::paused;
  refreshProgress();
  publish();
}

void WindowVideoEngine::resumeRecording() {
  if (snapshot_.phase != VideoRecorderPhase::paused || !current_) return;
  current_->pipeline->resume();
  snapshot_.phase = VideoRecorderPhase::recording;
  publish();
}

Task<void> WindowVideoEngine::stopRecording() {
  switch (snapshot_.phase) {
    case VideoRecorderPhase::idle:
      co_return;
    case VideoRecorderPhase::starting:
      // startRecording() looks at this flag once the capture runs and finishes the recording
      // itself. Until then this call waits below, as it does for a finishing already under way.
      stopRequested_ = true;
      break;
    case VideoRecorderPhase::recording:
    case VideoRecorderPhase::paused: {
      Task<void> finishing = finishRecording(Ending::stop());
      co_await std::move(finishing);
      co_return;
    }
    case VideoRecorderPhase::finishing:
      break;
  }
  Task<void> waiting = waitUntilIdle();
  co_await std::move(waiting);
}

Task<void> WindowVideoEngine::handle(Event event, Uuid recordingID) {
  // Events of an earlier recording can still arrive after it is gone; the id keeps them from
  // ending or marking the present one.
  if (!current_ || current_->id != recordingID) co_return;
  std::optional<Ending> ending;
  if (const auto* writerEvent = std::get_if<VideoWriterEvent>(&event)) {
    switch (writerEvent->kind) {
      case VideoWriterEvent::Kind::protectedContent:
        ending = Ending::protectedContent(writerEvent->detection);
        break;
      case VideoWriterEvent::Kind::writerFailed:
        ending = Ending::writerFailed(writerEvent->detail);
        break;
      case VideoWriterEvent::Kind::notice:
        pipelineNotice_ = writerEvent->notice;
        // The pipeline's notice outranks the one about ended sound. When the pipeline withdraws
        // its own, the sound notice comes back if the sound has ended meanwhile.
        if (pipelineNotice_) {
          snapshot_.notice = pipelineNotice_;
        } else if (soundEnded_) {
          snapshot_.notice = VideoRecorderNotice::soundEnded;
        } else {
          snapshot_.notice.reset();
        }
        publish();
        break;
    }
  } else if (const auto* reason = std::get_if<CaptureStopReason>(&event)) {
    ending = Ending::captureEnded(*reason);
  } else if (const auto* sound = std::get_if<WindowSoundEvent>(&event)) {
    switch (*sound) {
      case WindowSoundEvent::heard:
        if (snapshot_.soundEvidence != VideoSoundEvidence::heard) {
          snapshot_.soundEvidence = VideoSoundEvidence::heard;
          publish();
        }
        break;
      case WindowSoundEvent::silentWhilePlaying:
        // Silence counts only while there is no evidence yet, whereas heard replaces silence, so
        // sound once heard is not taken back.
        if (!snapshot_.soundEvidence) {
          snapshot_.soundEvidence = VideoSoundEvidence::silentWhilePlaying;
          publish();
        }
        break;
      case WindowSoundEvent::ended:
        videoLog()->info("the app whose sound is recorded quit; the picture goes on without sound");
        soundEnded_ = true;
        snapshot_.notice = pipelineNotice_ ? pipelineNotice_ : VideoRecorderNotice::soundEnded;
        publish();
        break;
    }
  } else {
    // What remains is DiskFull. A new alternative of Event needs its own branch above, or it would
    // end the recording as a full disk.
    videoLog()->info("the library's disk has less than the minimum free; finishing the window recording");
    ending = Ending::diskFull();
  }
  if (!ending) co_return;
  Task<void> finishing = finishRecording(std::move(*ending));
  co_await std::move(finishing);
}

void WindowVideoEngine::startTicker() {
  if (ticker_) ticker_->cancel();
  // The task holds the engine weakly and has its own copies of sleep and interval, so sleeping
  // does not keep the engine alive.
  auto ticking = [engine = weak_from_this(), sleep = environment_.sleep,
                  interval = environment_.tickInterval]() -> Task<void> {
    for (;;) {
      if (isCancelled()) co_return;
      Task<Expected<void, Cancelled>> sleeping = sleep(interval);
      const auto slept = co_await std::move(sleeping);
      if (!slept || isCancelled()) co_return;
      if (const auto self = engine.lock()) self->tick();
    }
  };
  ticker_ = spawn(executor_, std::move(ticking));
}

void WindowVideoEngine::tick() {
  if (snapshot_.phase != VideoRecorderPhase::recording) return;
  const double recorded = snapshot_.recordedSeconds;
  const std::int64_t dropped = snapshot_.droppedFrames;
  const std::optional<double> microphone = snapshot_.microphoneSeconds;
  refreshProgress();
  if (recorded != snapshot_.recordedSeconds || dropped != snapshot_.droppedFrames ||
      microphone != snapshot_.microphoneSeconds) {
    publish();
  }
  if (!current_) return;
  // An unknown amount of free space lets the recording go on. A low one is queued as an event,
  // because tick() is no coroutine and cannot await finishRecording().
  const std::optional<std::int64_t> available =
      environment_.availableBytes(current_->journal.temporaryPath.parent_path());
  if (available && *available < environment_.minimumFreeBytes) current_->events.yield(Event(DiskFull{}));
}

void WindowVideoEngine::refreshProgress() {
  if (!current_) return;
  const VideoWriterStatistics statistics = current_->pipeline->statistics();
  snapshot_.recordedSeconds = flooredToTenth(statistics.recordedSeconds);
  snapshot_.droppedFrames = statistics.framesDropped;
  if (current_->request.microphone) snapshot_.microphoneSeconds = flooredToTenth(statistics.microphoneSeconds);
}

}  // namespace quorvel
