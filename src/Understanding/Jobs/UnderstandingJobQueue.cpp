/*
 * Public operations hop onto the serial queue executor, wait for the shared start-up, and change
 * the entries, the journal and the board there. When that may make a job runnable they call
 * launchNext, which spawns runAndReport on the work executor. A finished reading must pass
 * markStoring, back on the queue, before it is stored; finishRun then settles the entry and
 * launches the next one. entries_ is the working state that the journal mirrors, asked_ indexes
 * the same jobs by reading, and running_ marks the single run in progress. On the queue a check
 * stays valid until the next await, so checks are repeated after awaits.
 */
#include "Understanding/Jobs/UnderstandingJobQueue.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <utility>

#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"

namespace quorvel {
namespace {

using Event = UnderstandingQueueEvent;
using Change = UnderstandingJobJournal::Change;

// The change lines a journal may hold beyond two per entry before it is rewritten.
constexpr std::int64_t journalSlack = 256;

}  // namespace

UnderstandingJobQueue::Environment UnderstandingJobQueue::Environment::standard() {
  return {std::make_shared<SerialExecutor>("understanding", Priority::userInitiated), &globalExecutor(jobPriority),
          [] { return ContinuousClock::now(); }};
}

std::shared_ptr<UnderstandingJobQueue> UnderstandingJobQueue::make(Recognisers recognisers,
                                                                   std::shared_ptr<UnderstandingResultStoring> results,
                                                                   UnderstandingJobJournal journal,
                                                                   PauseSources pauseSources, EventHandler onEvent,
                                                                   Environment environment) {
  return std::make_shared<UnderstandingJobQueue>(Passkey{}, std::move(recognisers), std::move(results),
                                                 std::move(journal), std::move(pauseSources), std::move(onEvent),
                                                 std::move(environment));
}

UnderstandingJobQueue::UnderstandingJobQueue(Passkey, Recognisers recognisers,
                                             std::shared_ptr<UnderstandingResultStoring> results,
                                             UnderstandingJobJournal journal, PauseSources pauseSources,
                                             EventHandler onEvent, Environment environment)
    : recognisers_(std::move(recognisers)),
      results_(std::move(results)),
      journal_(std::move(journal)),
      pauseSources_(std::move(pauseSources)),
      onEvent_(std::move(onEvent)),
      environment_(std::move(environment)) {
  // seriesText is left out of the check because run() tests it for null itself before reading a
  // series.
  assert(recognisers_.text && recognisers_.transcriber && recognisers_.screenText && "readers are required");
  assert(results_ && environment_.queue && environment_.work && environment_.now);
}

// Pending operations and start-up hold a shared reference, so none of them is under way here.
// Listeners and the run hold only weak ones and can outlive the queue, which is why they are told
// to stop.
UnderstandingJobQueue::~UnderstandingJobQueue() {
  for (const TaskHandle<void>& listener : listeners_) listener.cancel();
  // A run can no longer store anything; stopping it saves the work.
  if (running_) running_->task.cancel();
}

// The operations callers await: each hops onto the queue's executor and back.

Task<void> UnderstandingJobQueue::start() {
  // The coroutine may stay suspended for long, and the inner one works through a plain `this`. The
  // local shared reference keeps the queue alive until the hop back; the other operations below do
  // the same.
  const auto self = shared_from_this();
  co_await runOn(*environment_.queue, startOnQueue());
}

Task<Uuid> UnderstandingJobQueue::enqueue(UnderstandingJobKind kind, Uuid item, std::filesystem::path file,
                                          std::optional<std::string> language, std::optional<std::int64_t> part) {
  const auto self = shared_from_this();
  co_return co_await runOn(*environment_.queue, enqueueOnQueue(kind, item, std::move(file), std::move(language), part));
}

Task<std::optional<Uuid>> UnderstandingJobQueue::enqueueUnlessStored(UnderstandingJobKind kind, Uuid item,
                                                                     std::filesystem::path file,
                                                                     std::optional<std::string> language,
                                                                     std::optional<std::int64_t> part,
                                                                     bool retryingFailed) {
  const auto self = shared_from_this();
  co_return co_await runOn(*environment_.queue, enqueueUnlessStoredOnQueue(kind, item, std::move(file),
                                                                           std::move(language), part, retryingFailed));
}

Task<void> UnderstandingJobQueue::cancel(Uuid id) {
  const auto self = shared_from_this();
  co_await runOn(*environment_.queue, cancelOnQueue(id));
}

Task<void> UnderstandingJobQueue::cancelJobs(Uuid forItem) {
  const auto self = shared_from_this();
  co_await runOn(*environment_.queue, cancelJobsOnQueue(forItem));
}

Task<void> UnderstandingJobQueue::retryWaiting(std::optional<TranscriptionUnavailable> reason) {
  const auto self = shared_from_this();
  co_await runOn(*environment_.queue, retryWaitingOnQueue(reason));
}

Task<void> UnderstandingJobQueue::finishForTermination() {
  const auto self = shared_from_this();
  co_await runOn(*environment_.queue, finishForTerminationOnQueue());
}

UnderstandingQueueSnapshot UnderstandingJobQueue::snapshot() const { return board_.currentSnapshot(); }

AsyncStream<UnderstandingQueueSnapshot> UnderstandingJobQueue::updates() { return board_.updates(); }

// On the queue's executor.

Task<void> UnderstandingJobQueue::startOnQueue() {
  // There is no await between the test and the assignment, so two callers cannot both spawn a
  // start-up. Every later caller awaits the same handle, whether start-up is still going or long
  // finished.
  if (!startup_) {
    startup_ = spawn(*environment_.queue, [self = shared_from_this()] { return self->startUp(); });
  }
  const TaskHandle<void> startup = *startup_;
  co_await startup.value();
}

// Recovers in a fixed order: read and sort the journal, publish the jobs, learn the pause state,
// follow the sources, launch. Operations that touch entries_ wait for this to end, so the awaits
// in between cannot expose a half-filled list.
Task<void> UnderstandingJobQueue::startUp() {
  UnderstandingJobJournal::Contents contents;
  if (auto read = journal_.read()) {
    contents = std::move(*read);
  } else {
    // An unreadable journal does not stop the queue: the file is moved out of the way, the handler
    // is told, and start-up goes on with no entries.
    journal_.setAside();
    emit({Event::JournalUnreadable{}});
  }

  Entries kept;
  std::vector<UnderstandingJob> givenUp;
  std::int64_t alreadyStored = 0;
  for (const UnderstandingJournalEntry& entry : contents.entries) {
    const UnderstandingJob& job = entry.job;
    // The store is asked before the attempts are counted. A process that ended after storing but
    // before journalling the removal leaves such an entry, and it counts as done even if it had
    // used its last attempt.
    if (co_await results_->hasResult(job.kind, job.item, job.part)) {
      // launchNext journals the attempt first, so three runs that each took the process down leave
      // attempts at 3, and 3 >= 3 gives the job up here instead of starting a fourth.
      ++alreadyStored;
    } else if (entry.attempts >= maximumAttempts) {
      givenUp.push_back(job);
    } else {
      kept.push_back(entry);
    }
  }

  entries_ = std::move(kept);
  for (const UnderstandingJournalEntry& entry : entries_)
    asked_.insert({entry.job.item, entry.job.kind, entry.job.part});
  journalLines_ = contents.lines;
  // One line per kept entry is the compact form. Five lines for two entries, say, mean there are
  // superseded changes or dropped jobs to clear out, and a partial last line must go before
  // anything is appended after it.
  if (contents.lines != static_cast<std::int64_t>(entries_.size()) || contents.endsInTheMiddle) rewriteJournal();

  if (!contents.entries.empty()) {
    const auto waiting = std::count_if(entries_.begin(), entries_.end(), [](const UnderstandingJournalEntry& entry) {
      return entry.waitingFor.has_value();
    });
    // Runnable, waiting, already stored and given up, in that order: ten entries with two stored,
    // one given up and three of the remaining seven waiting are reported as 4, 3, 2, 1.
    emit({Event::Recovered{static_cast<std::int64_t>(entries_.size()) - waiting, waiting, alreadyStored,
                           static_cast<std::int64_t>(givenUp.size())}});
  }
  // Given-up jobs appear on the board only. They are in neither entries_ nor asked_, so asking for
  // the same reading again creates a new job with no attempts used.
  for (const UnderstandingJob& job : givenUp) {
    board_.add(job, UnderstandingJobPhase::failed(UnderstandingError::failed(givenUpCode)));
  }
  for (const UnderstandingJournalEntry& entry : entries_) {
    board_.add(entry.job,
               entry.waitingFor ? UnderstandingJobPhase::waiting(*entry.waitingFor) : UnderstandingJobPhase::queued());
  }

  // The sources are asked before the first launch, so a job does not start just to be interrupted.
  // Reasons found here go straight to the board without a Paused event.
  for (const auto& [reason, source] : pauseSources_) {
    if (co_await source->isPaused()) pausedBy_.insert(reason);
  }
  board_.setPausedBy(pausedBy_);

  // finishForTermination can set the flag during the awaits above. Then no listener is started,
  // and launchNext below returns because of the same flag.
  if (!terminated_) {
    for (const auto& [reason, source] : pauseSources_) {
      // The listener gets a weak reference, so following a source does not keep the queue alive.
      // The lambda is mutable because it moves its captured stream into the coroutine.
      listeners_.push_back(spawn(*environment_.work,
                                 [queue = weak_from_this(), reason = reason, states = source->pauseStates()]() mutable {
                                   return listen(queue, reason, std::move(states));
                                 }));
    }
  }
  launchNext();
}

Task<Uuid> UnderstandingJobQueue::enqueueOnQueue(UnderstandingJobKind kind, Uuid item, std::filesystem::path file,
                                                 std::optional<std::string> language,
                                                 std::optional<std::int64_t> part) {
  // After this await the function runs to its end without another, so two callers asking for the
  // same reading cannot both add an entry.
  co_await startOnQueue();
  const Reading reading{item, kind, part};
  if (asked_.contains(reading)) {
    const auto entry = entryFor(reading);
    // erase returns 0 when the job has not failed in this process: it is queued, running or
    // waiting, and the caller gets its id while the new file and language are dropped.
    if (retriedAtNextStart_.erase(entry->job.id) == 0) co_return entry->job.id;
    // The entry keeps its place and its used attempts: a job that failed once has two tries left,
    // not three. The fresh id separates the new try from the failed one on the board, and since
    // the id itself changes, the whole journal is rewritten.
    entry->job.id = Uuid::random();
    entry->job.file = std::move(file);
    entry->job.language = std::move(language);
    const UnderstandingJob job = entry->job;
    rewriteJournal();
    board_.add(job, UnderstandingJobPhase::queued());
    launchNext();
    co_return job.id;
  }

  const UnderstandingJob job{
      Uuid::random(), kind, item, std::move(file), std::move(language), part, std::chrono::system_clock::now()};
  entries_.push_back({job, 0, std::nullopt});
  asked_.insert(reading);
  writeJournal(Change::put(entries_.back()));
  board_.add(job, UnderstandingJobPhase::queued());
  launchNext();
  co_return job.id;
}

Task<std::optional<Uuid>> UnderstandingJobQueue::enqueueUnlessStoredOnQueue(UnderstandingJobKind kind, Uuid item,
                                                                            std::filesystem::path file,
                                                                            std::optional<std::string> language,
                                                                            std::optional<std::int64_t> part,
                                                                            bool retryingFailed) {
  co_await startOnQueue();
  const Reading reading{item, kind, part};
  if (asked_.contains(reading)) {
    const Uuid id = entryFor(reading)->job.id;
    // A job in the journal answers without asking the store. Only a failed job that may be retried
    // goes on, and enqueueOnQueue then gives it its new id.
    if (!retryingFailed || !retriedAtNextStart_.contains(id)) co_return id;
  }
  // Another caller may add the same reading during this await. enqueueOnQueue checks asked_ again,
  // so the second caller gets the first one's job rather than a duplicate.
  if (co_await results_->hasResult(kind, item, part)) co_return std::nullopt;
  co_return co_await enqueueOnQueue(kind, item, std::move(file), std::move(language), part);
}

Task<void> UnderstandingJobQueue::cancelOnQueue(Uuid id) {
  co_await startOnQueue();
  const auto entry = entryWithId(id);
  if (entry == entries_.end()) co_return;
  const UnderstandingJobKind kind = entry->job.kind;
  // The job leaves the journal before its run is stopped, so a process that ends in the meantime
  // does not bring it back. The reading is free again at once and can be asked for as a new job
  // while the old run winds down.
  asked_.erase({entry->job.item, kind, entry->job.part});
  entries_.erase(entry);
  retriedAtNextStart_.erase(id);
  writeJournal(Change::remove(id));

  if (running_ && running_->id == id) {
    // From here markStoring refuses this run. If it had already agreed, the result may still
    // arrive, so the caller waits for the run's end; otherwise nothing will be stored and there is
    // nothing to wait for.
    running_->cancelRequested = true;
    running_->task.cancel();
    if (running_->storing) {
      // finishRun empties running_ before the task completes, so the handle is copied out before
      // the await.
      const TaskHandle<Outcome> task = running_->task;
      co_await task.value();
    }
    // finishRun reports the event and sets the final phase, since only it knows whether the result
    // was stored after all.
    co_return;
  }
  const std::optional<UnderstandingJobPhase> phase = board_.phase(id);
  // A job the board already counts as done, or no longer holds, gets no Cancelled event.
  if (phase && !phase->isDone()) emit({Event::Cancelled{kind}});
  board_.setPhase(UnderstandingJobPhase::cancelled(), id);
}

Task<void> UnderstandingJobQueue::cancelJobsOnQueue(Uuid forItem) {
  co_await startOnQueue();
  // The ids are collected first because cancelOnQueue erases from entries_ and may suspend, either
  // of which would break a loop over the entries. An id that has gone by its turn is ignored.
  std::vector<Uuid> ids;
  for (const UnderstandingJournalEntry& entry : entries_) {
    if (entry.job.item == forItem) ids.push_back(entry.job.id);
  }
  for (const Uuid& id : ids) co_await cancelOnQueue(id);
}

Task<void> UnderstandingJobQueue::retryWaitingOnQueue(std::optional<TranscriptionUnavailable> reason) {
  co_await startOnQueue();
  bool changed = false;
  for (UnderstandingJournalEntry& entry : entries_) {
    if (!entry.waitingFor || (reason && *entry.waitingFor != *reason)) continue;
    entry.waitingFor.reset();
    board_.setPhase(UnderstandingJobPhase::queued(), entry.job.id);
    changed = true;
  }
  if (!changed) co_return;
  // One rewrite covers all the entries changed above, instead of one appended line for each.
  rewriteJournal();
  launchNext();
}

Task<void> UnderstandingJobQueue::finishForTerminationOnQueue() {
  if (terminated_) co_return;
  // Set before the await, so a start-up still in progress launches nothing. If the queue was never
  // started, it is not started here either.
  terminated_ = true;
  if (startup_) {
    const TaskHandle<void> startup = *startup_;
    co_await startup.value();
  }
  for (const TaskHandle<void>& listener : listeners_) listener.cancel();
  listeners_.clear();
  if (running_) {
    // The flag makes finishRun treat the cancelled run as interrupted: the attempt is handed back
    // and the entry stays for the next start.
    running_->interrupted = true;
    running_->task.cancel();
    const TaskHandle<Outcome> task = running_->task;
    co_await task.value();
  }
  // Comes after the run's end so that the streams can still carry its last phase.
  board_.finishUpdates();
}

// Can be called after any change: it does nothing while a job runs, a pause reason holds or
// termination has begun. It takes the first entry in list order that is neither waiting nor set
// aside after a failure.
void UnderstandingJobQueue::launchNext() {
  if (running_ || terminated_ || !pausedBy_.empty() || entries_.empty()) return;
  const auto next = std::find_if(entries_.begin(), entries_.end(), [this](const UnderstandingJournalEntry& entry) {
    return !entry.waitingFor && !retriedAtNextStart_.contains(entry.job.id);
  });
  if (next == entries_.end()) return;
  ++next->attempts;
  const UnderstandingJournalEntry entry = *next;
  writeJournal(Change::update(entry.job.id, entry.attempts, entry.waitingFor));

  TaskHandle<Outcome> task =
      spawn(*environment_.work, [queue = weak_from_this(), job = entry.job, recognisers = recognisers_,
                                 results = results_] { return runAndReport(queue, job, recognisers, results); });
  // Set after the spawn, yet the run cannot get ahead of it: markStoring and finishRun both come
  // through the serial queue executor, which is busy here until this function returns.
  running_ = Running{entry.job.id, entry.job.kind, std::move(task), environment_.now()};
  emit({Event::Started{entry.job.kind}});
  board_.setPhase(UnderstandingJobPhase::running(), entry.job.id);
}

// The point of no return for a run. Because cancellation, pausing and this check share one
// executor, either the stop request comes first and storing is refused, or `storing` is set first
// and cancelOnQueue waits.
bool UnderstandingJobQueue::markStoring(const Uuid& id) {
  if (!running_ || running_->id != id || running_->cancelRequested || running_->interrupted) return false;
  running_->storing = true;
  return true;
}

void UnderstandingJobQueue::finishRun(const Uuid& id, const Outcome& outcome) {
  if (!running_ || running_->id != id) return;
  // Emptied before anything else, because the launchNext calls below do nothing while running_ is
  // set.
  const Running run = *std::exchange(running_, std::nullopt);
  const double seconds = std::chrono::duration<double>(environment_.now() - run.startedAt).count();
  const UnderstandingError* error = std::get_if<UnderstandingError>(&outcome.what);
  const bool stored = std::holds_alternative<Outcome::Stored>(outcome.what);

  // cancelOnQueue has already removed the entry and journalled that, so only the event and phase
  // remain. A store that was under way when the cancel came may have succeeded, and is then
  // reported as finished.
  if (run.cancelRequested) {
    if (stored) {
      emit({Event::Finished{run.kind, seconds}});
      board_.setPhase(UnderstandingJobPhase::finished(), id);
    } else {
      emit({Event::Cancelled{run.kind}});
      board_.setPhase(UnderstandingJobPhase::cancelled(), id);
    }
    launchNext();
    return;
  }

  const auto entry = entryWithId(id);
  if (entry == entries_.end()) {
    launchNext();
    return;
  }

  if (const auto* reason = std::get_if<TranscriptionUnavailable>(&outcome.what)) {
    // Waiting for a model does not use up a try: launchNext raised attempts from 0 to 1, and this
    // puts it back to 0. waitingFor keeps launchNext away from the entry until retryWaiting clears
    // it.
    entry->attempts = std::max<std::int64_t>(entry->attempts - 1, 0);
    entry->waitingFor = *reason;
    writeJournal(Change::update(id, entry->attempts, entry->waitingFor));
    emit({Event::Waiting{run.kind, *reason}});
    board_.setPhase(UnderstandingJobPhase::waiting(*reason), id);
  } else if (stored) {
    giveUp(entry);
    emit({Event::Finished{run.kind, seconds}});
    board_.setPhase(UnderstandingJobPhase::finished(), id);
  } else if (*error == UnderstandingError::unreadable()) {
    giveUp(entry);
    emit({Event::Failed{run.kind, *error, false}});
    board_.setPhase(UnderstandingJobPhase::failed(*error), id);
  } else if (*error == UnderstandingError::cancelled() && run.interrupted) {
    entry->attempts = std::max<std::int64_t>(entry->attempts - 1, 0);
    writeJournal(Change::update(id, entry->attempts, entry->waitingFor));
    emit({Event::Interrupted{run.kind}});
    board_.setPhase(UnderstandingJobPhase::queued(), id);
  } else if (entry->attempts < maximumAttempts) {
    retriedAtNextStart_.insert(id);
    emit({Event::Failed{run.kind, *error, true}});
    board_.setPhase(UnderstandingJobPhase::failed(*error), id);
  } else {
    giveUp(entry);
    emit({Event::Failed{run.kind, *error, false}});
    board_.setPhase(UnderstandingJobPhase::failed(*error), id);
  }
  launchNext();
}

void UnderstandingJobQueue::pauseChanged(UnderstandingPauseReason reason, bool isPaused) {
  if (terminated_) return;
  if (isPaused) {
    // Reasons form a set, so a source repeating its state, such as one already found at start-up,
    // changes nothing and reports nothing.
    if (!pausedBy_.insert(reason).second) return;
    emit({Event::Paused{reason}});
    board_.setPausedBy(pausedBy_);
    if (running_ && !running_->cancelRequested) {
      running_->interrupted = true;
      running_->task.cancel();
    }
  } else {
    if (pausedBy_.erase(reason) == 0) return;
    emit({Event::Resumed{reason}});
    board_.setPausedBy(pausedBy_);
    // Launches only once the last reason has gone. If the interrupted run has not ended yet, this
    // does nothing and finishRun launches instead.
    launchNext();
  }
}

// Callers change entries_ first, because a rewrite saves entries_ and ignores `change`. With 10
// entries the file may hold 2 * 10 + 256 = 276 lines before it is rewritten; when the last entry
// goes, it is rewritten to nothing.
void UnderstandingJobQueue::writeJournal(const Change& change) {
  const auto bound = 2 * static_cast<std::int64_t>(entries_.size()) + journalSlack;
  if (entries_.empty() || journalLines_ >= bound || journalNeedsRewrite_) {
    rewriteJournal();
    return;
  }
  if (journal_.append(change)) {
    ++journalLines_;
  } else {
    // The change is not lost: entries_ still has it, and the flag turns the next write into a full
    // rewrite.
    journalNeedsRewrite_ = true;
    emit({Event::JournalNotWritten{}});
  }
}

void UnderstandingJobQueue::rewriteJournal() {
  if (journal_.save(entries_)) {
    journalLines_ = static_cast<std::int64_t>(entries_.size());
    journalNeedsRewrite_ = false;
  } else {
    journalNeedsRewrite_ = true;
    emit({Event::JournalNotWritten{}});
  }
}

// Takes the id before erasing, as `entry` is invalid afterwards, and erases before writing, so
// that a rewrite leaves the job out. Callers must not use their iterator after this.
void UnderstandingJobQueue::giveUp(Entries::iterator entry) {
  const Uuid id = entry->job.id;
  asked_.erase({entry->job.item, entry->job.kind, entry->job.part});
  entries_.erase(entry);
  retriedAtNextStart_.erase(id);
  writeJournal(Change::remove(id));
}

UnderstandingJobQueue::Entries::iterator UnderstandingJobQueue::entryWithId(const Uuid& id) {
  return std::find_if(entries_.begin(), entries_.end(),
                      [&id](const UnderstandingJournalEntry& entry) { return entry.job.id == id; });
}

// Callers dereference the result without a check, so they must first find the reading in asked_,
// which holds exactly the readings of entries_.
UnderstandingJobQueue::Entries::iterator UnderstandingJobQueue::entryFor(const Reading& reading) {
  return std::find_if(entries_.begin(), entries_.end(), [&reading](const UnderstandingJournalEntry& entry) {
    return Reading{entry.job.item, entry.job.kind, entry.job.part} == reading;
  });
}

void UnderstandingJobQueue::emit(UnderstandingQueueEvent event) {
  // Without a handler, the default, events are dropped; calling an empty std::function would
  // throw.
  if (onEvent_) onEvent_(event);
}

// Off the queue: a job's run and the pause listeners.

Task<UnderstandingJobQueue::Outcome> UnderstandingJobQueue::run(UnderstandingJob job, Recognisers recognisers,
                                                                std::shared_ptr<UnderstandingResultStoring> results,
                                                                MarkStoring markStoring) {
  const auto failed = [](UnderstandingError error) { return Outcome{error}; };
  UnderstandingResult result;
  // Each case either fills the payload or returns early, so storing is reached only with a
  // complete reading.
  switch (job.kind) {
    case UnderstandingJobKind::shotText: {
      auto text = co_await recognisers.text->recogniseText(RecognitionImage::file(job.file));
      if (!text) co_return failed(text.error());
      result.payload = std::move(*text);
      break;
    }
    case UnderstandingJobKind::transcript: {
      auto outcome = co_await recognisers.transcriber->transcribe(job.file, job.language);
      if (!outcome) co_return failed(outcome.error());
      // A missing speech model is an outcome of its own rather than an error, which lets finishRun
      // park the job instead of counting a failure.
      if (const auto* reason = std::get_if<TranscriptionUnavailable>(&*outcome)) co_return Outcome{*reason};
      result.payload = std::get<Transcript>(std::move(*outcome));
      break;
    }
    case UnderstandingJobKind::screenText: {
      auto text = co_await recognisers.screenText->readScreenText(job.file);
      if (!text) co_return failed(text.error());
      result.payload = std::move(*text);
      break;
    }
    case UnderstandingJobKind::seriesText: {
      if (!recognisers.seriesText) co_return failed(UnderstandingError::failed(noSeriesReaderCode));
      auto text = co_await recognisers.seriesText->readSeriesText(job.file, job.part.value_or(0));
      if (!text) co_return failed(text.error());
      result.payload = std::move(*text);
      break;
    }
  }
  // Asked once the reading is complete and right before the store. A refusal, also given when the
  // queue is gone, becomes a cancelled error, which finishRun then reads together with the run's
  // flags.
  if (!co_await markStoring(job.id)) co_return failed(UnderstandingError::cancelled());
  auto stored = co_await results->store(std::move(result), job);
  if (!stored) co_return failed(stored.error());
  co_return Outcome{Outcome::Stored{}};
}

Task<UnderstandingJobQueue::Outcome> UnderstandingJobQueue::runAndReport(
    std::weak_ptr<UnderstandingJobQueue> queue, UnderstandingJob job, Recognisers recognisers,
    std::shared_ptr<UnderstandingResultStoring> results) {
  // Callables are named before they are awaited: g++ 12 destroys a capturing lambda written inside a
  // co_await expression twice.
  MarkStoring markStoring = [queue](Uuid id) { return markStoringThrough(queue, id); };
  const Outcome outcome = co_await run(job, std::move(recognisers), std::move(results), std::move(markStoring));
  // The queue is locked only after the work, so a long run does not keep it alive. If it has gone,
  // the entry is left in the journal for the next start.
  if (auto owner = queue.lock()) {
    auto finish = [owner, id = job.id, outcome] { owner->finishRun(id, outcome); };
    // Awaited before returning, so whoever waits for the task, as cancel and termination do, finds
    // finishRun's changes already made.
    co_await runOn(*owner->environment_.queue, std::move(finish));
  }
  co_return outcome;
}

Task<bool> UnderstandingJobQueue::markStoringThrough(std::weak_ptr<UnderstandingJobQueue> queue, Uuid id) {
  auto owner = queue.lock();
  if (!owner) co_return false;
  // Taken before `owner` is moved into the callable, which leaves the local pointer null. The
  // callable's reference then keeps the queue, and with it this executor, alive.
  Executor& executor = *owner->environment_.queue;
  auto mark = [owner = std::move(owner), id] { return owner->markStoring(id); };
  co_return co_await runOn(executor, std::move(mark));
}

Task<void> UnderstandingJobQueue::listen(std::weak_ptr<UnderstandingJobQueue> queue, UnderstandingPauseReason reason,
                                         AsyncStream<bool> states) {
  // Ends when the stream does. The queue is locked afresh for each state and not while waiting for
  // one, and each hop is awaited, so changes reach pauseChanged in the order the source sent them.
  while (const std::optional<bool> paused = co_await states.next()) {
    if (auto owner = queue.lock()) {
      Executor& executor = *owner->environment_.queue;
      auto tell = [owner = std::move(owner), reason, value = *paused] { owner->pauseChanged(reason, value); };
      co_await runOn(executor, std::move(tell));
    }
  }
}

}  // namespace quorvel
