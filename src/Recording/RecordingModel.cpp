/*
 * Drives one recording attempt from request to end state. start checks the screen permission, the
 * consent reminder and the microphone, stopping in an asking state when the person must answer;
 * chooseAndStart then settles the source and hands it to the engine. From there the engine's
 * snapshots, taken in by apply, move the state, and endAttempt turns the final one into a result.
 * session_ lives for one attempt, isPreparing_ keeps a second step from beginning during an await,
 * and state_ changes only in setState, which notifies the observers.
 */
#include "Recording/RecordingModel.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

constexpr std::string_view logCategory = "Recording";

// Whole seconds of a movie for the log; 0 for a duration no 64-bit count holds.
std::int64_t wholeSeconds(double seconds) {
  constexpr double limit = 9'223'372'036'854'775'808.0;
  // The cast below is undefined for NaN, infinities and values beyond the 64-bit range, so those
  // leave here; in range it truncates, 12.9 becoming 12.
  if (!std::isfinite(seconds) || seconds >= limit || seconds <= -limit) return 0;
  return static_cast<std::int64_t>(seconds);
}

VideoSoundSource soundFor(const RecordingRequest& request) {
  switch (request.sound()) {
    case RecordingSound::app:
      return VideoSoundSource::windowApp();
    case RecordingSound::all:
      return VideoSoundSource::system();
    case RecordingSound::none:
      break;
  }
  return VideoSoundSource::none();
}

}  // namespace

std::shared_ptr<RecordingModel> RecordingModel::make(Executor& mainExecutor, Services services,
                                                     RecordingDestination destination, bool observe) {
  // Observing is a separate step after construction because weak_from_this is empty until a
  // shared_ptr owns the model.
  std::shared_ptr<RecordingModel> model(new RecordingModel(mainExecutor, std::move(services), std::move(destination)));
  if (observe) model->startObserving();
  return model;
}

RecordingModel::RecordingModel(Executor& mainExecutor, Services services, RecordingDestination destination)
    : main_(mainExecutor), services_(std::move(services)), destination_(std::move(destination)) {}

RecordingModel::~RecordingModel() {
  if (observer_) observer_->cancel();
}

void RecordingModel::startObserving() {
  if (observer_) return;
  // The updates are subscribed to here, before the task first runs. The task holds the model
  // weakly, so waiting for a snapshot does not keep the model alive.
  auto follow = [model = weak_from_this(), stream = services_.engine->updates()]() mutable -> Task<void> {
    while (true) {
      std::optional<VideoRecorderSnapshot> snapshot = co_await stream.next();
      if (!snapshot) co_return;
      // Held strongly only while one snapshot is applied, and let go before the next wait.
      const std::shared_ptr<RecordingModel> self = model.lock();
      if (!self) co_return;
      self->apply(*snapshot);
    }
  };
  observer_ = spawn(main_, std::move(follow));
}

bool RecordingModel::canStart() const {
  // isPreparing_ covers the awaits during which the state does not yet show that a request is
  // under way, such as the screen permission check.
  return !state_.isBusy() && !state_.isAsking() && !isPreparing_ && !isTerminating_;
}

std::optional<RecordingMessage> RecordingModel::recoveryMessage() const {
  if (recovered_.empty()) return std::nullopt;
  return RecordingMessage::recovered(static_cast<std::int64_t>(recovered_.size()));
}

void RecordingModel::setDestination(RecordingDestination destination) {
  if (destination == destination_) return;
  // chooseAndStart reads the destination after the source is chosen, so a change made while
  // choosing still applies to that recording.
  destination_ = std::move(destination);
  observers_.notify();
}

void RecordingModel::setState(RecordingState state) {
  // apply calls this for each snapshot of a running attempt; an equal state ends here without
  // waking the observers.
  if (state == state_) return;
  state_ = std::move(state);
  observers_.notify();
}

Task<void> RecordingModel::start(RecordingRequest request) {
  if (!canStart()) {
    QuorvelCore::logger(logCategory)->info("a recording request was dropped: the recorder is busy");
    co_return;
  }
  // Set before the first co_await; otherwise a second start could pass canStart while this one is
  // suspended. The answers to a question are also refused until it is cleared at the end.
  isPreparing_ = true;
  const bool allowed = co_await services_.screenRecording->isAllowed();
  if (!allowed) {
    conclude(RecordingState::failed(RecordingFailure::screenRecordingNotAllowed, std::nullopt));
  } else if (request.recordsVoices() && !services_.settings->consentReminderAcknowledged()) {
    setState(RecordingState::consentReminder(request));
  } else {
    Task<void> step = askForMicrophone(request);
    co_await std::move(step);
  }
  isPreparing_ = false;
}

Task<void> RecordingModel::askForMicrophone(RecordingRequest request) {
  // Reached from start and from the acknowledged reminder. It only reads the permission; the
  // person is asked for it in allowMicrophone, after the explainer.
  if (!request.microphone) {
    Task<void> step = chooseAndStart(request, false);
    co_await std::move(step);
    co_return;
  }
  const MicrophoneAccessState access = co_await services_.microphone->currentState();
  if (access == MicrophoneAccessState::allowed) {
    Task<void> step = chooseAndStart(request, true);
    co_await std::move(step);
    co_return;
  }
  setState(RecordingState::microphoneExplainer(request, access));
}

Task<void> RecordingModel::acknowledgeConsentReminder() {
  if (state_.kind != RecordingState::Kind::consentReminder || isPreparing_) co_return;
  // Copied because the steps below replace state_, and with it the request it holds.
  const RecordingRequest request = *state_.request;
  isPreparing_ = true;
  services_.settings->setConsentReminderAcknowledged(true);
  Task<void> step = askForMicrophone(request);
  co_await std::move(step);
  isPreparing_ = false;
}

Task<void> RecordingModel::continueWithAccess(RecordingRequest request, MicrophoneAccessState access) {
  // Shared by the two ways out of the explainer that keep the microphone. Anything but allowed
  // shows the explainer again with the new access, so a refusal changes what it offers.
  if (access == MicrophoneAccessState::allowed) {
    Task<void> step = chooseAndStart(request, true);
    co_await std::move(step);
    co_return;
  }
  setState(RecordingState::microphoneExplainer(request, access));
}

Task<void> RecordingModel::allowMicrophone() {
  // Only a permission never asked for can be requested here; after a refusal the way on is
  // checkMicrophoneAgain or recordWithoutMicrophone.
  if (state_.kind != RecordingState::Kind::microphoneExplainer || isPreparing_ ||
      state_.access != MicrophoneAccessState::notAsked) {
    co_return;
  }
  const RecordingRequest request = *state_.request;
  isPreparing_ = true;
  const MicrophoneAccessState answer = co_await services_.microphone->request();
  Task<void> step = continueWithAccess(request, answer);
  co_await std::move(step);
  isPreparing_ = false;
}

Task<void> RecordingModel::checkMicrophoneAgain() {
  if (state_.kind != RecordingState::Kind::microphoneExplainer || isPreparing_) co_return;
  const RecordingRequest request = *state_.request;
  isPreparing_ = true;
  const MicrophoneAccessState access = co_await services_.microphone->currentState();
  Task<void> step = continueWithAccess(request, access);
  co_await std::move(step);
  isPreparing_ = false;
}

Task<void> RecordingModel::recordWithoutMicrophone() {
  if (state_.kind != RecordingState::Kind::microphoneExplainer || isPreparing_) co_return;
  RecordingRequest request = *state_.request;
  request.microphone = false;
  isPreparing_ = true;
  Task<void> step = chooseAndStart(request, false);
  co_await std::move(step);
  isPreparing_ = false;
}

void RecordingModel::cancel() {
  // Withdraws an open question only. Once an answer is being worked on this does nothing, and a
  // running attempt is ended by stop.
  if (!state_.isAsking() || isPreparing_) return;
  setState(RecordingState::idle());
}

Task<void> RecordingModel::chooseAndStart(RecordingRequest request, bool microphoneAllowed) {
  const RecordingMode mode = request.mode();
  // A fresh session, with no identity and no flag set, so nothing from an earlier attempt carries
  // over. It exists before the chooser is asked so that stopAttempt has somewhere to note a
  // cancellation.
  session_ = Session{mode, std::nullopt, false, false, false, false, std::nullopt};
  setState(RecordingState::starting(mode));

  WindowChoice choice;
  if (request.target.kind == RecordingRequest::Target::Kind::window) {
    Task<WindowChoice> asking = services_.chooser->chooseWindowWithID(request.target.id);
    choice = co_await std::move(asking);
  } else {
    std::optional<CaptureRect> rect;
    if (request.target.kind == RecordingRequest::Target::Kind::area) {
      const RecordingArea& area = request.target.area;
      rect = CaptureRect{area.x, area.y, area.width, area.height};
    }
    Task<WindowChoice> asking = services_.chooser->chooseDisplay(request.target.id, rect);
    choice = co_await std::move(asking);
  }

  // While the chooser was awaited, stop may have marked the session or termination may have begun.
  // The engine knows nothing of the attempt yet, so going back to idle is all the undoing needed.
  if (!session_ || session_->cancelled || isTerminating_) {
    session_.reset();
    setState(RecordingState::idle());
    co_return;
  }
  switch (choice.kind) {
    case WindowChoice::Kind::chosen:
      break;
    case WindowChoice::Kind::failed:
      conclude(RecordingState::failed(RecordingFailure::sourceUnavailable, std::nullopt));
      co_return;
    case WindowChoice::Kind::cancelled:
    case WindowChoice::Kind::noPictureInPicture:
      // Choosing nothing is not a failure: the state returns to idle without a message, unlike the
      // cases that go through conclude.
      session_.reset();
      setState(RecordingState::idle());
      co_return;
    case WindowChoice::Kind::windowGone:
      conclude(RecordingState::failed(RecordingFailure::windowGone, std::nullopt));
      co_return;
    case WindowChoice::Kind::displayGone:
      conclude(RecordingState::failed(RecordingFailure::displayGone, std::nullopt));
      co_return;
  }
  // The source is read only past the switch, which lets nothing but a chosen answer through.
  if (choice.source->isPictureInPicture()) {
    conclude(RecordingState::failed(RecordingFailure::pictureInPictureWindow, std::nullopt));
    co_return;
  }

  VideoRecordingRequest engineRequest;
  engineRequest.source = *choice.source;
  engineRequest.format =
      VideoFormat{services_.engine->capabilities().defaultCodec(), VideoFrameRate::fps60, VideoResolution::native};
  engineRequest.libraryRoot = destination_.libraryRoot;
  engineRequest.createsLibraryFolder = destination_.createsFolder;
  engineRequest.sound = soundFor(request);
  engineRequest.marksPicture = false;
  // Both are needed: the request must want the microphone and the caller must have found it
  // allowed.
  if (microphoneAllowed && request.microphone) engineRequest.microphone = VideoMicrophone::systemDefault();
  // Set before the engine is awaited, so that a stop arriving during its start goes to the engine;
  // the cancelled mark is not read again after this point.
  session_->engineAsked = true;
  Task<void> step = services_.engine->start(std::move(engineRequest));
  // No result is taken from the call: success and failure alike arrive as snapshots in apply.
  co_await std::move(step);
}

Task<void> RecordingModel::pause() {
  if (state_.kind != RecordingState::Kind::recording) co_return;
  // The state is left alone here; it turns to paused when a snapshot reports that phase.
  co_await services_.engine->pause();
}

Task<void> RecordingModel::resume() {
  if (state_.kind != RecordingState::Kind::paused) co_return;
  co_await services_.engine->resume();
}

Task<void> RecordingModel::stop() { co_await stopAttempt(); }

Task<void> RecordingModel::finishForTermination() {
  // Set before stopping, so that a source still being chosen is dropped when its answer comes and
  // canStart refuses new requests. Nothing here clears it.
  isTerminating_ = true;
  co_await stopAttempt();
}

Task<void> RecordingModel::stopAttempt() {
  if (!state_.isBusy()) co_return;
  // Before the engine was asked there is nothing to stop: the mark is left for chooseAndStart, and
  // this returns without waiting for the chooser.
  if (session_ && !session_->engineAsked) {
    session_->cancelled = true;
    co_return;
  }
  // Remembered for endAttempt, where a recording stopped this early and left without a picture
  // counts as ended, not failed.
  if (state_.kind == RecordingState::Kind::starting && session_) session_->stoppedWhileStarting = true;
  co_await services_.engine->stop();
}

void RecordingModel::dismiss() {
  if (state_.isBusy() || state_.isAsking()) return;
  setState(RecordingState::idle());
}

Task<void> RecordingModel::recoverUnfinishedRecordings() {
  const std::vector<SavedVideo> videos = co_await services_.engine->recoverUnfinishedRecordings();
  std::vector<RecordedMovie> found;
  for (const SavedVideo& video : videos) {
    // Videos without an identity are left out, so three recovered videos of which one has none add
    // 2 to the count in the message.
    if (std::optional<RecordedMovie> movie = RecordedMovie::from(video)) found.push_back(std::move(*movie));
  }
  if (found.empty()) co_return;
  recovered_.insert(recovered_.end(), found.begin(), found.end());
  QuorvelCore::logger(logCategory)->info("recovered at launch: {}", found.size());
  observers_.notify();
}

void RecordingModel::dismissRecovery() {
  if (recovered_.empty()) return;
  recovered_.clear();
  observers_.notify();
}

void RecordingModel::apply(const VideoRecorderSnapshot& snapshot) {
  const bool idle = snapshot.phase == VideoRecorderPhase::idle;
  // The flag goes up before the session's events and, at the end, comes down after them, so
  // listeners hear started and discarded while it is still set. It follows the engine even when no
  // session exists.
  if (!idle) services_.feed->setRecording(true);
  if (session_) {
    Session& session = *session_;
    // Each snapshot repeats the identity, so it is announced only when it differs from the one the
    // session holds.
    if (snapshot.recordingID && snapshot.recordingID != session.recordingID) {
      session.recordingID = snapshot.recordingID;
      services_.feed->announceStarted(*snapshot.recordingID);
    }
    // A negative or NaN length fails the comparison and becomes 0.
    const double elapsed = snapshot.recordedSeconds > 0 ? snapshot.recordedSeconds : 0;
    bool silent = false;
    if (snapshot.microphoneSeconds) {
      // Notes the elapsed time at which the microphone's count last grew. With a count of 4 first
      // seen at 10 s and still 4 at 13 s, the silence is 3 s, which is compared with
      // microphoneSilenceSeconds. The first reading is noted even when it is 0, so the silence is
      // measured from there.
      if (!session.microphoneHeard || *snapshot.microphoneSeconds > session.microphoneHeard->seconds) {
        session.microphoneHeard = Session::Heard{*snapshot.microphoneSeconds, elapsed};
      } else {
        silent = elapsed - session.microphoneHeard->elapsed >= microphoneSilenceSeconds;
      }
    }
    const RecordingProgress progress{session.mode,
                                     elapsed,
                                     session.recordingID,
                                     snapshot.microphoneSeconds,
                                     silent,
                                     snapshot.notice == VideoRecorderNotice::pictureBlank,
                                     snapshot.droppedFrames};
    switch (snapshot.phase) {
      case VideoRecorderPhase::starting:
        session.sawBusy = true;
        setState(RecordingState::starting(session.mode));
        break;
      case VideoRecorderPhase::recording:
        session.sawBusy = true;
        setState(RecordingState::recording(progress));
        break;
      case VideoRecorderPhase::paused:
        session.sawBusy = true;
        setState(RecordingState::paused(progress));
        break;
      case VideoRecorderPhase::finishing:
        session.sawBusy = true;
        setState(RecordingState::finishing(progress));
        break;
      case VideoRecorderPhase::idle:
        // An idle snapshot before any busy one only shows the engine not yet started, for example
        // while the source is being chosen, and must not end the attempt.
        if (session.sawBusy) {
          // Moved out first because the reset destroys what `session` refers to; endAttempt works
          // on its own value.
          const Session ended = std::move(session);
          session_.reset();
          endAttempt(ended, snapshot);
        }
        break;
    }
  }
  if (idle) services_.feed->setRecording(false);
}

void RecordingModel::endAttempt(const Session& session, const VideoRecorderSnapshot& snapshot) {
  std::optional<RecordedMovie> movie;
  // lastSaved may belong to an earlier recording, so the identities must match. The check that the
  // session has one keeps two missing identities from comparing equal.
  if (snapshot.lastSaved && session.recordingID && snapshot.lastSaved->recordingID == session.recordingID) {
    movie = RecordedMovie::from(*snapshot.lastSaved);
  }
  using Problem = VideoRecorderProblem::Kind;
  const auto failed = [&](RecordingFailure failure, bool withMovie = false) {
    return RecordingState::failed(failure, withMovie ? movie : std::nullopt);
  };
  RecordingState end;
  // Whether the listeners may be told that nothing was saved; cleared below where a movie exists
  // or is still to come.
  bool discardable = true;
  if (!snapshot.problem) {
    end = movie ? RecordingState::finished(*movie) : RecordingState::idle();
  } else {
    const VideoRecorderProblem& problem = *snapshot.problem;
    switch (problem.kind) {
      case Problem::protectedContent:
        end = RecordingState::stoppedForProtectedContent({problem.keptSeconds, movie, false});
        break;
      case Problem::protectedContentSavedLater:
        end = RecordingState::stoppedForProtectedContent({problem.keptSeconds, std::nullopt, true});
        // The part kept is saved only afterwards, so calling it discarded now would contradict a
        // later saved event.
        discardable = false;
        break;
      case Problem::captureEnded:
        end = failed(RecordingFailure::captureEnded, true);
        break;
      case Problem::captureFailed:
      case Problem::soundNotPlaying:
      case Problem::soundNotAllowed:
      case Problem::soundFailed:
        end = failed(RecordingFailure::couldNotStart);
        break;
      case Problem::writerFailed:
        end = failed(RecordingFailure::fileNotWritten, true);
        break;
      case Problem::libraryFolderMissing:
        end = failed(RecordingFailure::libraryFolderMissing);
        break;
      case Problem::diskFull:
        end = RecordingState::refusedForFullDisk();
        break;
      case Problem::diskFullWhileRecording:
        end = RecordingState::stoppedForFullDisk(movie);
        break;
      case Problem::placingFailed:
        end = failed(RecordingFailure::notPlaced);
        // The movie was finished and only its placing failed, so it is not reported as discarded.
        discardable = false;
        break;
      case Problem::screenRecordingDenied:
        end = failed(RecordingFailure::screenRecordingNotAllowed);
        break;
      case Problem::windowUnavailable:
        // The engine has one problem for both kinds of source; the session's mode tells whether a
        // window or a display went away.
        end = failed(session.mode == RecordingMode::app ? RecordingFailure::windowGone : RecordingFailure::displayGone);
        break;
      case Problem::noPicture:
        end = session.stoppedWhileStarting ? RecordingState::idle() : failed(RecordingFailure::noPicture);
        break;
      case Problem::microphoneUnavailable:
        end = failed(RecordingFailure::microphoneUnavailable);
        break;
    }
  }
  // Tests the movie found, not the end state, since some failures leave it out of the state.
  // Without an identity no start was announced, so there is nothing to take back.
  if (discardable && !movie && session.recordingID) services_.feed->announceDiscarded(*session.recordingID);
  // Read before `end` is moved into conclude.
  const std::optional<RecordedMovie> saved = end.savedMovie();
  QuorvelCore::logger(logCategory)
      ->info("recording ended: saved {} s, dropped {}", saved ? wholeSeconds(saved->durationSeconds) : 0,
             snapshot.droppedFrames);
  conclude(std::move(end));
}

void RecordingModel::conclude(RecordingState state) {
  // Cleared before setState notifies, so observers that see the end state no longer find an
  // attempt behind it. It is harmless when endAttempt comes here with the session already gone.
  session_.reset();
  if (state.kind == RecordingState::Kind::failed) {
    QuorvelCore::logger(logCategory)->info("recording not started or ended on its own: {}", toString(state.failure));
  }
  setState(std::move(state));
}

}  // namespace quorvel
