#pragma once
// Runs the readings the library asks for, one job at a time: the text of a screenshot, the transcript
// of a recording, the text shown in a recording, the text shown in one part of a series. Every job not
// yet done is kept in the job journal, so jobs survive a quit or a crash; a job is tried at most
// `maximumAttempts` times (an attempt is journalled before its run starts, so a run that takes the
// process down counts too); a transcript that cannot be made yet waits for its speech model; while any
// pause source says so nothing launches and the running job is interrupted and put back. Results go to
// the result store. What happens is reported only as events to one handler, and the jobs with their
// phases are published on the job board.
//
// The queue is an actor on its own serial executor. Its operations run there one at a time and are
// reentrant at every await (start-up asking the store and the pause sources, `cancel` waiting for a
// storing run, termination waiting for the run): state is checked again after each. A job runs off the
// actor on the work executor (low priority), reaches the queue only through a weak reference and sees
// cancellation through its task. Every operation that changes jobs first awaits `start()`.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Priority.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Text/Uuid.h"
#include "Understanding/Text/ScreenTextReading.h"
#include "Understanding/Text/SeriesTextReading.h"
#include "Understanding/Text/TextRecognising.h"
#include "Understanding/Speech/Transcribing.h"
#include "Understanding/UnderstandingError.h"
#include "Understanding/Jobs/UnderstandingJobBoard.h"
#include "Understanding/Jobs/UnderstandingJobJournal.h"
#include "Understanding/Jobs/UnderstandingPauseReason.h"
#include "Understanding/Jobs/UnderstandingPauseSource.h"
#include "Understanding/Jobs/UnderstandingQueueEvent.h"
#include "Understanding/Jobs/UnderstandingQueueSnapshot.h"
#include "Understanding/Jobs/UnderstandingResultStoring.h"

namespace quorvel {

class UnderstandingJobQueue : public std::enable_shared_from_this<UnderstandingJobQueue> {
 public:
  // A job whose attempts have reached this is not tried again.
  static constexpr std::int64_t maximumAttempts = 3;
  static constexpr std::int64_t givenUpCode = UnderstandingError::givenUpCode;
  static constexpr std::int64_t noSeriesReaderCode = UnderstandingError::noSeriesReaderCode;
  // Done jobs kept on the board.
  static constexpr std::int64_t keptDoneJobs = 50;
  static constexpr Priority jobPriority = Priority::utility;

  // The readers the runs use. All but `seriesText` must be given; without a series reader a series job
  // fails with `noSeriesReaderCode`.
  struct Recognisers {
    std::shared_ptr<TextRecognising> text;
    std::shared_ptr<Transcribing> transcriber;
    std::shared_ptr<ScreenTextReading> screenText;
    std::shared_ptr<SeriesTextReading> seriesText;
  };

  using PauseSources = std::map<UnderstandingPauseReason, std::shared_ptr<UnderstandingPauseSource>>;
  // Called on the queue's executor, in the order of the changes reported.
  using EventHandler = std::function<void(const UnderstandingQueueEvent&)>;

  // Where the queue and its runs execute, and the clock that times runs.
  struct Environment {
    // The actor's executor: serial. The queue keeps it alive.
    std::shared_ptr<Executor> queue;
    // Runs the jobs and the pause listeners; must outlive them.
    Executor* work = nullptr;
    std::function<ContinuousClock::time_point()> now;

    // A serial executor of its own, the process's utility pool, the continuous clock.
    static Environment standard();
  };

  // Reads nothing yet: `start()` does.
  static std::shared_ptr<UnderstandingJobQueue> make(Recognisers recognisers,
                                                     std::shared_ptr<UnderstandingResultStoring> results,
                                                     UnderstandingJobJournal journal, PauseSources pauseSources,
                                                     EventHandler onEvent = {},
                                                     Environment environment = Environment::standard());
  UnderstandingJobQueue(const UnderstandingJobQueue&) = delete;
  UnderstandingJobQueue& operator=(const UnderstandingJobQueue&) = delete;
  ~UnderstandingJobQueue();

  // Loads the journal once, recovers its jobs, starts following the pause sources and launches; later
  // calls wait for that same start-up.
  Task<void> start();

  // Never fails. The same kind, item and part as a job in the journal gives that job's id, unless that
  // job failed in this run of the program: then it is queued again under a new id with the new file
  // and language.
  Task<Uuid> enqueue(UnderstandingJobKind kind, Uuid item, std::filesystem::path file,
                     std::optional<std::string> language = std::nullopt,
                     std::optional<std::int64_t> part = std::nullopt);
  // Nothing when the result store holds the reading already. A job in the journal gives its id, unless
  // `retryingFailed` and it failed in this run of the program, which queues it again.
  Task<std::optional<Uuid>> enqueueUnlessStored(UnderstandingJobKind kind, Uuid item, std::filesystem::path file,
                                                std::optional<std::string> language = std::nullopt,
                                                std::optional<std::int64_t> part = std::nullopt,
                                                bool retryingFailed = false);

  // Unknown ids are ignored. When it returns, the job's result has been stored already or never will be.
  Task<void> cancel(Uuid id);
  // Cancels every job of the item that is in the journal.
  Task<void> cancelJobs(Uuid forItem);
  // Queues the jobs waiting for that reason again (every waiting job when none is given).
  Task<void> retryWaiting(std::optional<TranscriptionUnavailable> reason);

  // Both answer at once on any thread, from the board.
  UnderstandingQueueSnapshot snapshot() const;
  AsyncStream<UnderstandingQueueSnapshot> updates();

  // Stops following the pause sources, interrupts the running job and waits for its end (it goes back
  // into the journal), and ends the snapshot streams. Nothing launches afterwards; the other operations
  // still change the journal.
  Task<void> finishForTermination();

 private:
  // Keeps the constructor to `make`, which shares the queue as its runs' weak references need.
  struct Passkey {};

 public:
  UnderstandingJobQueue(Passkey, Recognisers recognisers, std::shared_ptr<UnderstandingResultStoring> results,
                        UnderstandingJobJournal journal, PauseSources pauseSources, EventHandler onEvent,
                        Environment environment);

 private:
  // What the queue never holds twice.
  struct Reading {
    Uuid item;
    UnderstandingJobKind kind = UnderstandingJobKind::shotText;
    std::optional<std::int64_t> part;
    auto operator<=>(const Reading&) const = default;
  };

  // How one run ended.
  struct Outcome {
    struct Stored {};
    std::variant<TranscriptionUnavailable, UnderstandingError, Stored> what;
  };

  struct Running {
    Uuid id;
    UnderstandingJobKind kind = UnderstandingJobKind::shotText;
    TaskHandle<Outcome> task;
    ContinuousClock::time_point startedAt;
    bool cancelRequested = false;
    bool interrupted = false;
    bool storing = false;
  };

  using Entries = std::vector<UnderstandingJournalEntry>;
  using MarkStoring = std::function<Task<bool>(Uuid)>;

  // On the queue's executor.
  Task<void> startOnQueue();
  Task<void> startUp();
  Task<Uuid> enqueueOnQueue(UnderstandingJobKind kind, Uuid item, std::filesystem::path file,
                            std::optional<std::string> language, std::optional<std::int64_t> part);
  Task<std::optional<Uuid>> enqueueUnlessStoredOnQueue(UnderstandingJobKind kind, Uuid item, std::filesystem::path file,
                                                       std::optional<std::string> language,
                                                       std::optional<std::int64_t> part, bool retryingFailed);
  Task<void> cancelOnQueue(Uuid id);
  Task<void> cancelJobsOnQueue(Uuid forItem);
  Task<void> retryWaitingOnQueue(std::optional<TranscriptionUnavailable> reason);
  Task<void> finishForTerminationOnQueue();
  void launchNext();
  bool markStoring(const Uuid& id);
  void finishRun(const Uuid& id, const Outcome& outcome);
  void pauseChanged(UnderstandingPauseReason reason, bool isPaused);
  // Appends the change while the file is small enough and whole; otherwise rewrites it.
  void writeJournal(const UnderstandingJobJournal::Change& change);
  void rewriteJournal();
  // Drops the entry and its reading, and journals the removal.
  void giveUp(Entries::iterator entry);
  Entries::iterator entryWithId(const Uuid& id);
  Entries::iterator entryFor(const Reading& reading);
  void emit(UnderstandingQueueEvent event);

  // Off the queue.
  static Task<Outcome> run(UnderstandingJob job, Recognisers recognisers,
                           std::shared_ptr<UnderstandingResultStoring> results, MarkStoring markStoring);
  static Task<Outcome> runAndReport(std::weak_ptr<UnderstandingJobQueue> queue, UnderstandingJob job,
                                    Recognisers recognisers, std::shared_ptr<UnderstandingResultStoring> results);
  static Task<bool> markStoringThrough(std::weak_ptr<UnderstandingJobQueue> queue, Uuid id);
  static Task<void> listen(std::weak_ptr<UnderstandingJobQueue> queue, UnderstandingPauseReason reason,
                           AsyncStream<bool> states);

  const Recognisers recognisers_;
  const std::shared_ptr<UnderstandingResultStoring> results_;
  const UnderstandingJobJournal journal_;
  const PauseSources pauseSources_;
  const EventHandler onEvent_;
  const Environment environment_;
  UnderstandingJobBoard board_{keptDoneJobs};

  Entries entries_;
  std::set<Reading> asked_;
  // Jobs that failed in this run of the program; they wait for the next start or an explicit retry.
  std::set<Uuid> retriedAtNextStart_;
  std::int64_t journalLines_ = 0;
  // A write failed: the file may lack a change or end in part of a line, so the next write rewrites it.
  bool journalNeedsRewrite_ = false;
  std::optional<Running> running_;
  std::set<UnderstandingPauseReason> pausedBy_;
  std::optional<TaskHandle<void>> startup_;
  std::vector<TaskHandle<void>> listeners_;
  bool terminated_ = false;
};

}  // namespace quorvel
