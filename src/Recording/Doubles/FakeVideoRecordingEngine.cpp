/*
 * Plays a recording's life as a series of snapshots passed to send(), which stores each one,
 * yields it to the subscribers and, on idle, wakes the calls waiting for the end. A held start
 * parks in heldStarts_ until releaseStart(). A stop arriving meanwhile sets stopRequested_ and
 * parks in idleWaiters_, and the start carries out the ending once it goes on. State changes
 * happen under one mutex, but continuations are copied or swapped out and used after it is let go,
 * because resumed code may call back into the engine and lock it again.
 */
#include "Recording/Doubles/FakeVideoRecordingEngine.h"

#include <algorithm>
#include <utility>

namespace quorvel {

std::shared_ptr<FakeVideoRecordingEngine> FakeVideoRecordingEngine::make(Setup setup) {
  // std::make_shared cannot reach the private constructor, hence the plain new.
  return std::shared_ptr<FakeVideoRecordingEngine>(new FakeVideoRecordingEngine(std::move(setup)));
}

const Uuid& FakeVideoRecordingEngine::sampleRecordingID() {
  static const Uuid sample = *Uuid::parse("3D0E5A14-7C2B-4E69-9F31-5A6B7C8D9E01");
  return sample;
}

FakeVideoRecordingEngine::FakeVideoRecordingEngine(Setup setup)
    : capabilities_(setup.capabilities),
      startedAt_(setup.startedAt),
      recordingID_(setup.recordingID),
      library_(std::move(setup.library)),
      snapshot_(std::move(setup.snapshot)),
      savesOnStop_(std::move(setup.savesOnStop)),
      recovered_(std::move(setup.recovered)) {}

AsyncStream<VideoRecorderSnapshot> FakeVideoRecordingEngine::updates() {
  auto [stream, continuation] = AsyncStream<VideoRecorderSnapshot>::make(StreamBuffering::unbounded());
  const Uuid subscriber = Uuid::random();
  VideoRecorderSnapshot current;
  {
    std::lock_guard lock(mutex_);
    // Subscribing and copying under one lock leaves no gap: a snapshot stored earlier is in the
    // copy, and one stored later finds this subscriber in the map.
    subscribers_.emplace(subscriber, continuation);
    current = snapshot_;
  }
  continuation.yield(std::move(current));
  continuation.setOnTermination([engine = weak_from_this(), subscriber](StreamTermination) {
    const std::shared_ptr<FakeVideoRecordingEngine> alive = engine.lock();
    if (!alive) return;
    // Declared before the lock so that it is destroyed after the lock is released. Destroying the
    // continuation may run other code, which must not happen while the mutex is held.
    decltype(alive->subscribers_)::node_type leaving;
    std::lock_guard lock(alive->mutex_);
    leaving = alive->subscribers_.extract(subscriber);
  });
  return std::move(stream);
}

void FakeVideoRecordingEngine::finish() {
  // The map is emptied before any stream is finished, because the termination handler from
  // updates() locks the same mutex. When it runs for one of these streams, it finds no entry left
  // to extract.
  decltype(subscribers_) ending;
  {
    std::lock_guard lock(mutex_);
    ending.swap(subscribers_);
  }
  for (const auto& [subscriber, continuation] : ending) continuation.finish();
}

void FakeVideoRecordingEngine::send(VideoRecorderSnapshot snapshot) {
  std::vector<AsyncStream<VideoRecorderSnapshot>::Continuation> receivers;
  std::vector<Continuation<void>> released;
  {
    std::lock_guard lock(mutex_);
    snapshot_ = snapshot;
    // Waiters are taken in the same locked step that stores idle. untilIdle() checks the phase
    // under this lock too, so no call can park just after idle and be missed.
    if (snapshot.phase == VideoRecorderPhase::idle) released.swap(idleWaiters_);
    for (const auto& [subscriber, continuation] : subscribers_) receivers.push_back(continuation);
  }
  // Yielding comes before resuming, so by the time a waiting stop() goes on, the idle snapshot has
  // already been given to the subscribers.
  for (const auto& receiver : receivers) receiver.yield(snapshot);
  for (const auto& waiter : released) waiter.resume();
}

void FakeVideoRecordingEngine::log(Call call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

// Starts from a default snapshot and carries over just the last saved video, so the problem and
// the recorded time of an earlier recording do not show up in the new one.
VideoRecorderSnapshot FakeVideoRecordingEngine::startSnapshot(const VideoRecordingRequest& request,
                                                              VideoRecorderPhase phase) const {
  VideoRecorderSnapshot made;
  made.phase = phase;
  made.source = request.source;
  made.format = request.format;
  std::lock_guard lock(mutex_);
  made.lastSaved = snapshot_.lastSaved;
  return made;
}

Task<void> FakeVideoRecordingEngine::start(VideoRecordingRequest request) {
  log(Call{Call::Kind::start, request});
  std::optional<VideoRecorderProblem> problem;
  {
    std::lock_guard lock(mutex_);
    // Outside idle the call is logged and nothing else changes. A failure set by failNextStart()
    // stays in place for the next start from idle.
    if (snapshot_.phase != VideoRecorderPhase::idle) co_return;
    problem = std::exchange(startProblem_, std::nullopt);
    // A stop remembered from an earlier held start must not end this recording.
    if (!problem) stopRequested_ = false;
  }
  if (problem) {
    // Even a failing start shows `starting` first, then idle with the problem. The second send
    // also wakes any stop() that parked in between.
    send(startSnapshot(request, VideoRecorderPhase::starting));
    VideoRecorderSnapshot failed = startSnapshot(request, VideoRecorderPhase::idle);
    failed.problem = std::move(problem);
    send(std::move(failed));
    co_return;
  }
  bool pictureArrived = false;
  bool holding = false;
  {
    std::lock_guard lock(mutex_);
    holding = holdsStarts_;
  }
  if (holding) {
    VideoRecorderSnapshot held = startSnapshot(request, VideoRecorderPhase::starting);
    held.recordingID = recordingID_;
    send(std::move(held));
    auto park = [this](Continuation<bool> waiting) {
      std::unique_lock lock(mutex_);
      // Checked again under the lock, because releaseStart() may have run since the first check.
      // Parking then would leave this start waiting for a release that has already happened.
      if (holdsStarts_) {
        heldStarts_.push_back(std::move(waiting));
        return;
      }
      // Resuming may run the rest of start() at once, and that locks the mutex again.
      lock.unlock();
      waiting.resume(false);
    };
    pictureArrived = co_await withContinuation<bool>(std::move(park));
  }
  VideoRecorderSnapshot recording = startSnapshot(request, VideoRecorderPhase::recording);
  recording.startedAt = startedAt_;
  recording.recordingID = recordingID_;
  if (request.microphone) recording.microphoneSeconds = 0.0;
  send(std::move(recording));

  bool stopRequested = false;
  std::optional<SavedVideo> savesOnStop;
  {
    std::lock_guard lock(mutex_);
    stopRequested = stopRequested_;
    savesOnStop = savesOnStop_;
  }
  if (!stopRequested) co_return;
  // The picture matters just for a remembered stop: with it the recording ends like an ordinary
  // stop and saves the prepared video, without it the end carries the no-picture problem and saves
  // nothing. If no stop was remembered, recording goes on either way.
  if (pictureArrived) {
    Task<void> step = finish(std::nullopt, std::move(savesOnStop));
    co_await std::move(step);
  } else {
    Task<void> step = finish(VideoRecorderProblem::noPicture(), std::nullopt);
    co_await std::move(step);
  }
}

Task<void> FakeVideoRecordingEngine::pause() {
  log(Call{Call::Kind::pause, std::nullopt});
  VideoRecorderSnapshot current = snapshot();
  if (current.phase == VideoRecorderPhase::recording) current.phase = VideoRecorderPhase::paused;
  send(std::move(current));
  co_return;
}

Task<void> FakeVideoRecordingEngine::resume() {
  log(Call{Call::Kind::resume, std::nullopt});
  VideoRecorderSnapshot current = snapshot();
  if (current.phase == VideoRecorderPhase::paused) current.phase = VideoRecorderPhase::recording;
  send(std::move(current));
  co_return;
}

Task<void> FakeVideoRecordingEngine::stop() {
  log(Call{Call::Kind::stop, std::nullopt});
  std::optional<SavedVideo> savesOnStop;
  VideoRecorderPhase phase = VideoRecorderPhase::idle;
  {
    std::lock_guard lock(mutex_);
    phase = snapshot_.phase;
    savesOnStop = savesOnStop_;
  }
  switch (phase) {
    case VideoRecorderPhase::idle:
      co_return;
    case VideoRecorderPhase::starting:
      // The waiting start() owns the recording, so this call leaves it a note and returns once
      // idle has been sent. With starts held, that takes a releaseStart().
      co_await untilIdle(true);
      co_return;
    case VideoRecorderPhase::recording:
    case VideoRecorderPhase::paused: {
      Task<void> step = finish(std::nullopt, std::move(savesOnStop));
      co_await std::move(step);
      co_return;
    }
    case VideoRecorderPhase::finishing:
      // Another call is already ending the recording. Waiting for its idle avoids handing over the
      // video a second time.
      co_await untilIdle(false);
      co_return;
  }
}

Task<std::vector<SavedVideo>> FakeVideoRecordingEngine::recoverUnfinishedRecordings() {
  log(Call{Call::Kind::recover, std::nullopt});
  std::vector<SavedVideo> recovered;
  {
    std::lock_guard lock(mutex_);
    // The swap empties the list, so a second recovery returns nothing and sends no snapshot.
    recovered.swap(recovered_);
  }
  if (library_) {
    for (const SavedVideo& video : recovered) {
      Task<void> handing = library_->videoSaved(video);
      // Videos are handed over one after another, so a library that holds a call also delays the
      // remaining videos, the snapshot and the return.
      co_await std::move(handing);
    }
  }
  if (!recovered.empty()) {
    VideoRecorderSnapshot current = snapshot();
    current.lastSaved = recovered.back();
    send(std::move(current));
  }
  co_return recovered;
}

// Sends finishing, awaits the hand-over and then sends idle, so a stop() that waits for idle
// returns after the library has finished with the video.
Task<void> FakeVideoRecordingEngine::finish(std::optional<VideoRecorderProblem> problem,
                                            std::optional<SavedVideo> saved) {
  VideoRecorderSnapshot finishing = snapshot();
  finishing.phase = VideoRecorderPhase::finishing;
  finishing.notice.reset();
  send(std::move(finishing));
  // Filled in before the hand-over so that the library and lastSaved get the same ID.
  if (saved && !saved->recordingID) saved->recordingID = recordingID_;
  if (saved && library_) {
    Task<void> handing = library_->videoSaved(*saved);
    co_await std::move(handing);
  }
  // Read anew, because other calls may have sent snapshots while the hand-over was awaited.
  // Building on the earlier copy would undo them.
  VideoRecorderSnapshot idle = snapshot();
  idle.phase = VideoRecorderPhase::idle;
  idle.notice.reset();
  idle.recordingID.reset();
  idle.startedAt.reset();
  idle.problem = std::move(problem);
  if (saved) idle.lastSaved = std::move(saved);
  send(std::move(idle));
}

Task<void> FakeVideoRecordingEngine::untilIdle(bool rememberingStop) {
  auto park = [this, rememberingStop](Continuation<void> waiting) {
    std::unique_lock lock(mutex_);
    // The phase check and the parking share the lock that send() takes, so the waiter is either in
    // the list when idle arrives or resumes at once. A stop is noted just when there is still a
    // recording to end.
    if (snapshot_.phase != VideoRecorderPhase::idle) {
      if (rememberingStop) stopRequested_ = true;
      idleWaiters_.push_back(std::move(waiting));
      return;
    }
    lock.unlock();
    waiting.resume();
  };
  co_await withContinuation<void>(std::move(park));
}

Task<void> FakeVideoRecordingEngine::advance(double seconds) {
  VideoRecorderSnapshot current;
  {
    std::lock_guard lock(mutex_);
    if (snapshot_.phase != VideoRecorderPhase::recording) co_return;
    // A NaN fails the comparison as well and counts as 0.
    const double step = seconds > 0 ? seconds : 0;
    current = snapshot_;
    current.recordedSeconds += step;
    // An absent microphone time stays absent. With delivery switched off it stands still:
    // advance(2), switching off and advance(3) add 5 recorded seconds but 2 of microphone.
    if (current.microphoneSeconds && microphoneDelivers_) *current.microphoneSeconds += step;
  }
  send(std::move(current));
}

Task<void> FakeVideoRecordingEngine::stopForProtectedContent(double keptSeconds) {
  std::optional<SavedVideo> saved;
  {
    std::lock_guard lock(mutex_);
    if (!isCapturing(snapshot_.phase)) co_return;
    // The changes go into a copy, so savesOnStop_ keeps its own duration for later stops. A
    // keptSeconds of 12.5 saves a video of that length, while 0 or -1 saves none and reports 0 in
    // the problem.
    if (keptSeconds > 0 && savesOnStop_) {
      saved = savesOnStop_;
      saved->duration = keptSeconds;
      saved->endsBeforeProtectedContent = true;
    }
  }
  Task<void> step = finish(VideoRecorderProblem::protectedContent(keptSeconds > 0 ? keptSeconds : 0), std::move(saved));
  co_await std::move(step);
}

Task<void> FakeVideoRecordingEngine::endOnItsOwn(VideoRecorderProblem problem, bool keepsFile) {
  std::optional<SavedVideo> saved;
  {
    std::lock_guard lock(mutex_);
    if (!isCapturing(snapshot_.phase)) co_return;
    // If no video was prepared, `saved` stays empty and the recording ends without a hand-over
    // even when keepsFile is true.
    if (keepsFile) saved = savesOnStop_;
  }
  Task<void> step = finish(std::move(problem), std::move(saved));
  co_await std::move(step);
}

void FakeVideoRecordingEngine::failNextStart(VideoRecorderProblem problem) {
  std::lock_guard lock(mutex_);
  // A second call before the next start replaces the first. start() takes the problem out as it
  // uses it, so it strikes once.
  startProblem_ = std::move(problem);
}

void FakeVideoRecordingEngine::holdStarts() {
  std::lock_guard lock(mutex_);
  holdsStarts_ = true;
}

void FakeVideoRecordingEngine::releaseStart(bool pictureArrived) {
  std::vector<Continuation<bool>> released;
  {
    std::lock_guard lock(mutex_);
    // Clearing the flag and taking the list in one step pairs with the second check in start(): a
    // start is either in this list or sees the cleared flag and does not park.
    holdsStarts_ = false;
    released.swap(heldStarts_);
  }
  for (const auto& start : released) start.resume(pictureArrived);
}

void FakeVideoRecordingEngine::setMicrophoneDelivers(bool delivers) {
  std::lock_guard lock(mutex_);
  microphoneDelivers_ = delivers;
}

VideoRecorderSnapshot FakeVideoRecordingEngine::snapshot() const {
  std::lock_guard lock(mutex_);
  return snapshot_;
}

std::vector<FakeVideoRecordingEngine::Call> FakeVideoRecordingEngine::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<VideoRecordingRequest> FakeVideoRecordingEngine::startRequests() const {
  std::lock_guard lock(mutex_);
  std::vector<VideoRecordingRequest> requests;
  // Includes starts that were ignored or failed, since start() logs before it looks at the phase.
  for (const Call& call : calls_) {
    if (call.kind == Call::Kind::start && call.request) requests.push_back(*call.request);
  }
  return requests;
}

}  // namespace quorvel
