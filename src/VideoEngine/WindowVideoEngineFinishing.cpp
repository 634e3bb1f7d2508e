/*
 * Takes a running recording to its end, whatever the reason. The phase turns to finishing first,
 * then the picture, the sound capture and the screen capture are stopped in that order, and the
 * writer closes the movie. The result goes to placeRecording, and its answer becomes the final
 * snapshot that subscribers and idle waiters see.
 */
#include <utility>

#include "VideoEngine/VideoFiles.h"
#include "VideoEngine/VideoLog.h"
#include "VideoEngine/WindowVideoEngine.h"

namespace quorvel {

// With a real picture and keepUntil 12.4 the cut is 12.4. A cut of 0 means that nothing is kept,
// and recovery then deletes the movie.
double WindowVideoEngine::protectedCut(const ProtectedContentMonitor::Detection& detection) {
  return detection.hasRealPicture ? detection.keepUntil : 0.0;
}

Task<void> WindowVideoEngine::finishRecording(Ending ending) {
  if (!current_) co_return;
  // Other operations run during the waits below, so a second ending can arrive. It finds the phase
  // at finishing and returns, which makes the first ending the one that counts.
  const VideoRecorderPhase phase = snapshot_.phase;
  if (phase != VideoRecorderPhase::starting && phase != VideoRecorderPhase::recording &&
      phase != VideoRecorderPhase::paused) {
    co_return;
  }
  Recording recording = *current_;
  snapshot_.phase = VideoRecorderPhase::finishing;
  snapshot_.notice.reset();
  publish();
  if (ticker_) ticker_->cancel();
  ticker_.reset();

  // The cut is written before the first wait, so that a crash while finishing still lets recovery
  // cut at the same point.
  if (ending.kind == Ending::Kind::protectedContent) {
    recording.journal.protectedCutAt = protectedCut(ending.detection);
    rewriteJournal(recording.journal);
  }
  // The sound of the last moments reaches the writer after their pictures: the runs deliver until it came.
  Task<void> endingPicture = recording.pipeline->endPicture();
  co_await std::move(endingPicture);
  if (recording.soundRun) {
    Task<void> stopping = recording.soundRun->stop();
    co_await std::move(stopping);
  }
  if (recording.run) {
    Task<void> stopping = recording.run->stop();
    co_await std::move(stopping);
  }
  Task<VideoWriterResult> finishing = recording.pipeline->finish();
  const VideoWriterResult result = co_await std::move(finishing);
  recording.events.finish();
  eventTask_.reset();

  // The writer's result can carry a detection that the ending does not know of. It then outranks
  // the ending, so a plain stop becomes a protected one.
  if (ending.kind != Ending::Kind::protectedContent && result.detection) {
    recording.journal.protectedCutAt = protectedCut(*result.detection);
    rewriteJournal(recording.journal);
    ending = Ending::protectedContent(*result.detection);
  }
  Task<Placement> placing = placeRecording(recording, result, ending);
  const Placement placement = co_await std::move(placing);
  if (placement.saved) {
    videoLog()->info("{} saved: {} s", loggedRecording(recording.request.source),
                     static_cast<long>(placement.saved->duration));
    if (environment_.library) {
      Task<void> handing = environment_.library->videoSaved(*placement.saved);
      co_await std::move(handing);
    }
  }
  current_.reset();

  VideoRecorderSnapshot finished;
  finished.source = recording.request.source;
  finished.format = recording.request.format;
  finished.recordedSeconds = placement.saved ? placement.saved->duration : result.duration;
  finished.problem = placement.problem;
  // The old snapshot is still needed here and for the sound evidence, so it is replaced only after
  // these reads.
  finished.lastSaved = placement.saved ? placement.saved : snapshot_.lastSaved;
  finished.droppedFrames = result.statistics.framesDropped;
  finished.soundEvidence = snapshot_.soundEvidence;
  if (recording.request.microphone) finished.microphoneSeconds = flooredToTenth(result.statistics.microphoneSeconds);
  snapshot_ = std::move(finished);
  publish();
  wakeIdleWaiters();
}

bool WindowVideoEngine::rewriteJournal(const VideoJournal& journal) {
  return VideoFiles::writeJournal(journal, journalFolder_, *environment_.calls).has_value();
}

}  // namespace quorvel
