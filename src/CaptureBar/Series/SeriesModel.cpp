/*
 * Drives a series through its states: Idle, perhaps Reminder, then Starting, Running, Finishing
 * and finally Ended, or Idle after a quit. openSeries starts the capture, creates the folder and
 * spawns three listeners: for the time limit, for interruptions and for capture events. Each frame
 * goes through receive to process on the queue, and its outcome returns to apply on the main
 * executor, which updates the progress. Every cause of an ending goes through end, which acts only
 * while Running and spawns finish. The state is the guard for nearly all calls, so it must change
 * before the work that relies on it begins.
 */
#include "CaptureBar/Series/SeriesModel.h"

#include <utility>
#include <variant>

#include "CaptureBar/CaptureBarModule.h"
#include "CaptureBar/Series/SeriesTerms.h"
#include "CaptureBar/Series/SeriesTimeZone.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

// The number the log line gives each ending.
int logNumber(SeriesEnding::Kind kind) {
  // There is no default label, so a compiler that checks enum switches can point out a new ending,
  // which would otherwise be logged as 12. notStarted and noScreenshot share 12, and no ending
  // gives 2.
  switch (kind) {
    case SeriesEnding::Kind::stopped:
      return 1;
    case SeriesEnding::Kind::atLongest:
      return 3;
    case SeriesEnding::Kind::diskFull:
      return 4;
    case SeriesEnding::Kind::windowGone:
      return 5;
    case SeriesEnding::Kind::displayGone:
      return 6;
    case SeriesEnding::Kind::computerSlept:
      return 7;
    case SeriesEnding::Kind::userSwitched:
      return 8;
    case SeriesEnding::Kind::notAllowed:
      return 9;
    case SeriesEnding::Kind::captureEnded:
      return 10;
    case SeriesEnding::Kind::notSaved:
      return 11;
    case SeriesEnding::Kind::notStarted:
    case SeriesEnding::Kind::noScreenshot:
      return 12;
  }
  return 12;
}

// Only the missing permission gets a refusal of its own; every other capture error is reported as
// captureFailed.
SeriesRefusal refusalFor(const SeriesCaptureError& error) {
  return error.kind == SeriesCaptureError::Kind::screenRecordingNotAllowed ? SeriesRefusal::notAllowed
                                                                           : SeriesRefusal::captureFailed;
}

}  // namespace

// The constructor is private, so std::make_shared cannot reach it. The model must be owned by a
// shared_ptr, because shared_from_this and weak_from_this are used throughout.
std::shared_ptr<SeriesModel> SeriesModel::make(Executor& mainExecutor, Services services) {
  return std::shared_ptr<SeriesModel>(new SeriesModel(mainExecutor, std::move(services)));
}

// services_ is declared before queue_ and so is initialised first. The queue's label has to come
// from the member, as the parameter has been moved from by then.
SeriesModel::SeriesModel(Executor& mainExecutor, Services services)
    : main_(mainExecutor),
      services_(std::move(services)),
      queue_(std::make_shared<SerialExecutor>(services_.identity.label("series.frames"), Priority::utility)),
      state_{SeriesState::Idle{}} {}

Task<void> SeriesModel::launch(SeriesRequest request) {
  // Keeps the model alive across the suspensions below, even if the caller lets go of it.
  const std::shared_ptr<SeriesModel> self = shared_from_this();
  if (isRunning()) co_return;
  if (services_.settings->loadReminderAcknowledged()) {
    co_await start(std::move(request));
  } else {
    setState({SeriesState::Reminder{std::move(request)}});
  }
}

// Outside the Reminder state this does nothing, so a second confirmation cannot start a second
// series.
Task<void> SeriesModel::acknowledgeReminder() {
  const std::shared_ptr<SeriesModel> self = shared_from_this();
  const auto* reminder = std::get_if<SeriesState::Reminder>(&state_.value);
  if (!reminder) co_return;
  // Copied out, because start replaces the state that owns the reminder and would leave the
  // pointer dangling.
  SeriesRequest request = reminder->request;
  services_.settings->saveReminderAcknowledged();
  co_await start(std::move(request));
}

void SeriesModel::cancelReminder() {
  if (std::holds_alternative<SeriesState::Reminder>(state_.value)) setState({SeriesState::Idle{}});
}

// Clears only the result of a series that is over; a series under way is not touched.
void SeriesModel::dismiss() {
  if (std::holds_alternative<SeriesState::Ended>(state_.value) ||
      std::holds_alternative<SeriesState::Recovered>(state_.value)) {
    setState({SeriesState::Idle{}});
  }
}

// Only begins the ending and returns at once; finished() is the call that waits for it.
void SeriesModel::stop() { end(EndCause::of(EndCause::Kind::stopped)); }

Task<void> SeriesModel::finished() {
  if (!finishTask_) co_return;
  // Waits on a copy of the handle, because finish clears finishTask_ before it completes.
  const TaskHandle<void> finishing = *finishTask_;
  co_await finishing.value();
}

// settleStart runs whether the series was opened or refused, so nobody waiting in startSettled is
// left suspended.
Task<void> SeriesModel::start(SeriesRequest request) {
  co_await openSeries(std::move(request));
  settleStart();
}

void SeriesModel::settleStart() {
  // Only a series that runs is ended; one that failed to start has nothing to finish.
  if (const auto cause = std::exchange(endWhenStarted_, std::nullopt)) end(*cause);
  // The waiters go on only after end was called, so when it ended the series they already find
  // finishTask_ set. The list is emptied first, so a resumed waiter may register again without
  // disturbing the loop.
  for (const Continuation<>& waiter : std::exchange(startWaiters_, {})) waiter.resume();
}

Task<void> SeriesModel::startSettled() {
  if (!std::holds_alternative<SeriesState::Starting>(state_.value)) co_return;
  // The continuation is resumed by settleStart, which is the only place that empties
  // startWaiters_.
  co_await withContinuation([this](Continuation<> settled) { startWaiters_.push_back(std::move(settled)); });
}

// Leaves the state at Running, or at Ended with a refusal. A refused start has no folder, no
// listeners and no wakefulness to undo; only a capture already opened has to be stopped.
Task<void> SeriesModel::openSeries(SeriesRequest request) {
  setState({SeriesState::Starting{}});
  const std::filesystem::path shotsFolder = services_.folderLocation->shotsFolder();
  const auto free = services_.freeSpace->availableBytes(shotsFolder);
  // When the free space cannot be read, the series starts anyway. With the default minimum,
  // 500,000,000 free bytes are enough and 499,999,999 are refused.
  if (free && *free < services_.minimumFreeBytes) {
    setState({SeriesState::Ended{SeriesEnding::notStarted(SeriesRefusal::diskFull)}});
    co_return;
  }

  // The capture starts before the folder is made, because the header needs the pixel size that
  // only the started capture reports.
  auto started = co_await services_.capturer->start(request.target, request.interval);
  if (!started) {
    setState({SeriesState::Ended{SeriesEnding::notStarted(refusalFor(started.error()))}});
    co_return;
  }

  const auto startedAt = services_.now();
  SeriesManifest::Header header{Uuid::random(),
                                seconds(request.interval),
                                SeriesTerms::longestSeconds,
                                started->pixelHeight,
                                started->pixelWidth,
                                SeriesManifest::formatVersion,
                                startedAt,
                                SeriesManifest::targetOf(request.target),
                                SeriesTimeZone::current()};
  auto created = SeriesFolder::create(shotsFolder, std::move(header), services_.identity, *services_.calls);
  if (!created) {
    // The capture is already running at this point and would go on without a series if it were not
    // stopped.
    co_await services_.capturer->stop();
    const bool full = created.error().kind == SeriesFolderError::Kind::diskFull;
    setState(
        {SeriesState::Ended{SeriesEnding::notStarted(full ? SeriesRefusal::diskFull : SeriesRefusal::captureFailed)}});
    co_return;
  }

  folder_ = std::move(*created);
  // Without a baseline the first frame is not compared, so an earlier series cannot make it count
  // as unchanged.
  lastKept_.reset();
  startInstant_ = ContinuousClock::now();
  // Begun only once nothing can refuse the start any more; finish makes the matching end call.
  services_.wakefulness->begin();
  SeriesProgress progress;
  progress.interval = request.interval;
  progress.startedAt = startedAt;
  progress.endsBy = startedAt + std::chrono::seconds(SeriesTerms::longestSeconds);
  setState({SeriesState::Running{progress}});
  // Comes last, because receive drops frames and end drops causes until the state is Running.
  startListeners(std::move(started->events));
}

void SeriesModel::startListeners(AsyncStream<SeriesCaptureEvent> events) {
  // The listeners hold the model weakly, since the model holds their task handles and a strong
  // reference would form a cycle.
  const std::weak_ptr<SeriesModel> model = weak_from_this();

  auto deadline = [model, clock = services_.clock]() -> Task<void> {
    const auto slept = co_await clock->sleep(static_cast<double>(SeriesTerms::longestSeconds));
    // A sleep that did not run its full time, as after a cancel, must not end the series.
    if (!slept) co_return;
    if (const auto self = model.lock()) self->end(EndCause::of(EndCause::Kind::longest));
  };
  deadlineTask_ = spawn(main_, std::move(deadline));

  auto interruption = [model, stream = services_.interruptions->events()]() mutable -> Task<void> {
    const auto first = co_await stream.next();
    if (!first) co_return;
    if (const auto self = model.lock()) self->end(EndCause::interrupted(*first));
  };
  interruptionTask_ = spawn(main_, std::move(interruption));

  auto listen = [model, stream = std::move(events)]() mutable -> Task<void> {
    while (auto event = co_await stream.next()) {
      // Locked anew for each event and released before the next wait, so an idle stream does not
      // keep the model alive.
      const auto self = model.lock();
      if (!self) co_return;
      if (auto* frame = std::get_if<std::shared_ptr<const SeriesFrame>>(&*event)) {
        self->receive(std::move(*frame));
      } else {
        self->end(EndCause::capture(std::get<SeriesCaptureEnd>(*event)));
        // The end of the capture is the last event of interest, so the loop stops here.
        co_return;
      }
    }
  };
  eventTask_ = spawn(main_, std::move(listen));
}

void SeriesModel::receive(std::shared_ptr<const SeriesFrame> frame) {
  const auto* running = std::get_if<SeriesState::Running>(&state_.value);
  // Frames can still arrive after the ending has begun; they are dropped without being counted.
  if (!running || !folder_) return;
  if (inFlight_) {
    // Copied before setState, which replaces the state that running points into.
    SeriesProgress progress = running->progress;
    ++progress.behind;
    setState({SeriesState::Running{progress}});
    return;
  }

  // The baseline is taken now and replaced only when this frame's outcome is applied, in the step that
  // clears inFlight, so every frame is judged against the last kept picture.
  auto work = [frame = std::move(frame), baseline = lastKept_, minimum = services_.minimumFreeBytes, folder = folder_,
               freeSpace = services_.freeSpace, offset = secondsSinceStart()] {
    // The offset was taken when the frame arrived, so time spent waiting on the queue or encoding
    // does not shift the picture's "at".
    return process(*frame, baseline, minimum, *folder, *freeSpace, offset);
  };
  auto processing = [model = weak_from_this(), queue = queue_, work = std::move(work)]() -> Task<void> {
    const Outcome outcome = co_await runOn(*queue, work);
    const auto self = model.lock();
    if (!self) co_return;
    // Cleared in the same step as the outcome is applied, with no suspension between, so no new
    // frame can be accepted against an old baseline.
    self->inFlight_.reset();
    self->apply(outcome);
  };
  inFlight_ = spawn(main_, std::move(processing));
}

// Touches no member of the model: everything it needs is passed in, which lets it run on the queue
// while the main executor changes the state.
SeriesModel::Outcome SeriesModel::process(const SeriesFrame& frame, const std::optional<FrameSignature>& baseline,
                                          std::int64_t minimumFreeBytes, SeriesFolder& folder,
                                          FreeSpaceReading& freeSpace, double offset) {
  std::optional<FrameSignature> signature = frame.signature();
  // Needs both signatures. A first frame, or one without a signature, goes on to be saved.
  if (signature && baseline && signature->largestBlockChange(*baseline) <= FrameSignature::unchangedThreshold) {
    return Outcome::of(Outcome::Kind::unchanged);
  }
  const auto encoded = frame.encoded(SeriesTerms::pictureFormat);
  if (!encoded) return Outcome::of(Outcome::Kind::notSaved);
  const auto size = static_cast<std::int64_t>(encoded->size());
  // Checked after encoding, because the picture's size counts too. With 501,500,000 bytes free, a
  // picture of 2,000,000 would leave 499,500,000, which is below the default minimum, so nothing
  // is written. An unknown amount of free space does not block the write.
  if (const auto free = freeSpace.availableBytes(folder.url()); free && *free - size < minimumFreeBytes) {
    return Outcome::of(Outcome::Kind::diskFull);
  }

  const auto failed = [](const SeriesFolderError& error) {
    return Outcome::of(error.kind == SeriesFolderError::Kind::diskFull ? Outcome::Kind::diskFull
                                                                       : Outcome::Kind::notSaved);
  };
  const auto name = folder.write(*encoded, frame.capturedAt(), SeriesTerms::pictureFormat);
  if (!name) return failed(name.error());
  // The line follows the file, so the manifest never names a picture whose write failed.
  if (const auto appended = folder.append({offset, size, *name}); !appended) return failed(appended.error());
  return Outcome::kept(size, std::move(signature));
}

// Outcomes are also applied while Finishing, because the frame in flight when the ending began may
// still add a picture that the footer must count.
void SeriesModel::apply(const Outcome& outcome) {
  const bool running = std::holds_alternative<SeriesState::Running>(state_.value);
  const bool finishing = std::holds_alternative<SeriesState::Finishing>(state_.value);
  if (!running && !finishing) return;
  SeriesProgress progress = *state_.progress();
  switch (outcome.kind) {
    case Outcome::Kind::unchanged:
      ++progress.unchanged;
      break;
    case Outcome::Kind::kept:
      ++progress.kept;
      progress.bytes += outcome.bytes;
      // Without a signature no baseline is left, so the next frame is kept untested.
      if (running) lastKept_ = outcome.signature;
      break;
    case Outcome::Kind::diskFull:
      // When the state is already Finishing, end ignores this and the first cause stands. The
      // progress is unchanged, as the frame gave no kept picture.
      end(EndCause::of(EndCause::Kind::diskFull));
      return;
    case Outcome::Kind::notSaved:
      end(EndCause::of(EndCause::Kind::notSaved));
      return;
  }
  if (running) {
    setState({SeriesState::Running{progress}});
  } else {
    setState({SeriesState::Finishing{progress}});
  }
}

// If the person stops the series and the frame in flight then reports a full disk, the second call
// finds Finishing and returns, so the cause stays stopped and only one finish runs.
void SeriesModel::end(EndCause cause) {
  const auto* running = std::get_if<SeriesState::Running>(&state_.value);
  if (!running || finishTask_) return;
  setState({SeriesState::Finishing{running->progress}});
  // Holds the model to the end: the finished series must reach the sink.
  auto finishing = [self = shared_from_this(), cause]() -> Task<void> { co_await self->finish(cause); };
  finishTask_ = spawn(main_, std::move(finishing));
}

// The order matters: first the sources of new frames and causes are shut off, then the last frame
// is awaited, and only then are the totals read and the folder closed.
Task<void> SeriesModel::finish(EndCause cause) {
  if (deadlineTask_) deadlineTask_->cancel();
  if (interruptionTask_) interruptionTask_->cancel();
  co_await services_.capturer->stop();
  if (eventTask_) eventTask_->cancel();
  if (inFlight_) {
    // A copy, because the frame's task clears inFlight_ before it completes.
    const TaskHandle<void> frameInFlight = *inFlight_;
    co_await frameInFlight.value();
  }
  // Read only now, since the frame just awaited may have raised the totals. With no picture kept
  // so far and that one kept, kept is 1 and the folder is finished instead of removed.
  const std::optional<SeriesProgress> progress = state_.progress();
  if (!progress) co_return;
  services_.wakefulness->end();

  // Stands whenever no picture was kept, whatever the cause was.
  SeriesEnding ending = SeriesEnding::noScreenshot();
  if (progress->kept == 0) {
    if (folder_) folder_->removeEmpty();
  } else {
    ending = endingFor(cause, progress->kept);
    if (folder_) {
      // "quit" is written here by hand, because endingFor maps a quit to the same ending as a stop
      // and its code could not tell them apart.
      const SeriesManifest::Footer footer{progress->behind,
                                          progress->bytes,
                                          services_.now(),
                                          progress->kept,
                                          cause.kind == EndCause::Kind::quit ? "quit" : std::string(ending.code()),
                                          false,
                                          secondsSinceStart(),
                                          progress->unchanged};
      // Holds the folder and the tagger itself, as the work runs on another thread; a null tagger
      // is passed on as null.
      auto finishFolder = [folder = folder_, footer, tagger = services_.tagger] {
        return folder->finish(footer, tagger.get());
      };
      const auto finishedFolder = co_await runOn(*queue_, std::move(finishFolder));
      if (finishedFolder) {
        // Awaited before finishTask_ is cleared and the state changes, so whoever waits in
        // finished() goes on only after the sink has taken the series.
        co_await services_.sink->seriesSaved(finishedFolder->saved());
      } else {
        // The folder stays hidden with what it holds; the repair at the next launch hands it in.
        QuorvelCore::logger(CaptureBarModule::logCategory)
            ->error("series folder not finished: {}", finishedFolder.error().reason());
        const bool full = finishedFolder.error().kind == SeriesFolderError::Kind::diskFull;
        // A failure to finish replaces the original cause in what is shown, while the number of
        // kept pictures stays.
        ending = SeriesEnding::ran(full ? SeriesEnding::Kind::diskFull : SeriesEnding::Kind::notSaved, progress->kept);
      }
    }
  }

  QuorvelCore::logger(CaptureBarModule::logCategory)
      ->info("series ended: kept {}, unchanged {}, behind {}, seconds {:.1f}, bytes {}, reason {}", progress->kept,
             progress->unchanged, progress->behind, secondsSinceStart(), progress->bytes, logNumber(ending.kind));
  folder_.reset();
  lastKept_.reset();
  eventTask_.reset();
  deadlineTask_.reset();
  interruptionTask_.reset();
  // Must be cleared before the state changes: observers may launch the next series as soon as they
  // hear of it, and end refuses to act while finishTask_ is set.
  finishTask_.reset();
  if (cause.kind == EndCause::Kind::quit) {
    // After a quit there is no result to show, so Ended is skipped.
    setState({SeriesState::Idle{}});
  } else {
    setState({SeriesState::Ended{ending}});
  }
}

// Called only when at least one picture was kept. Quitting counts as stopped here.
SeriesEnding SeriesModel::endingFor(const EndCause& cause, std::int64_t kept) {
  using Kind = SeriesEnding::Kind;
  switch (cause.kind) {
    case EndCause::Kind::stopped:
    case EndCause::Kind::quit:
      return SeriesEnding::ran(Kind::stopped, kept);
    case EndCause::Kind::longest:
      return SeriesEnding::ran(Kind::atLongest, kept);
    case EndCause::Kind::diskFull:
      return SeriesEnding::ran(Kind::diskFull, kept);
    case EndCause::Kind::notSaved:
      return SeriesEnding::ran(Kind::notSaved, kept);
    case EndCause::Kind::interrupted:
      return SeriesEnding::ran(
          cause.interruption == SeriesInterruption::computerWillSleep ? Kind::computerSlept : Kind::userSwitched, kept);
    case EndCause::Kind::capture:
      switch (cause.captureEnd.kind) {
        case SeriesCaptureEnd::Kind::endedBySystem:
          return SeriesEnding::ran(Kind::captureEnded, kept);
        case SeriesCaptureEnd::Kind::windowGone:
          return SeriesEnding::ran(Kind::windowGone, kept);
        case SeriesCaptureEnd::Kind::displayGone:
          return SeriesEnding::ran(Kind::displayGone, kept);
        case SeriesCaptureEnd::Kind::screenRecordingNotAllowed:
          return SeriesEnding::ran(Kind::notAllowed, kept);
      }
  }
  return SeriesEnding::ran(Kind::stopped, kept);
}

// Measured on ContinuousClock and not with services_.now(), which only supplies the dates. It
// gives both the picture offsets and the footer's seconds.
double SeriesModel::secondsSinceStart() const {
  return std::chrono::duration<double>(ContinuousClock::now() - startInstant_).count();
}

void SeriesModel::setState(SeriesState state) {
  // An equal state is not announced, so observers hear only of real changes, and by then state()
  // already returns the new value.
  if (state_ == state) return;
  state_ = std::move(state);
  observers_.notify();
}

}  // namespace quorvel
