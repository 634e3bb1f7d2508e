/*
 * Drives a job queue through whole launches of a program and checks its events, snapshots, stored
 * results and journal as jobs run, pause, fail, wait, are cancelled or are recovered. In the
 * fixture tests the queue and its jobs share one manual executor, so nothing moves until finish()
 * or settle() runs it, and gates hold a reader or the store at a chosen point. A second queue on
 * the same journal and store plays the part of a relaunch. The closing test uses real threads
 * instead, to check that contention neither loses a job nor stores one twice.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GatedReaders.h"
#include "JournalHeader.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "StreamDraining.h"
#include "Support/TaskEnd.h"
#include "Understanding/Doubles/FakeScreenTextReader.h"
#include "Understanding/Doubles/FakeSeriesTextReader.h"
#include "Understanding/Doubles/FakeTextRecogniser.h"
#include "Understanding/Doubles/FakeTranscriber.h"
#include "Understanding/Jobs/ManualPauseSource.h"
#include "Understanding/Jobs/UnderstandingJobQueue.h"
#include "UnderstandingLive/RunToEnd.h"

namespace quorvel {

// Names the case and its kind in failure messages.
void PrintTo(const UnderstandingQueueEvent& event, std::ostream* out) {
  *out << "event #" << event.what.index();
  // Fields are looked up at compile time, so an alternative with none of the three shows its index
  // alone. The function sits outside the unnamed namespace because GoogleTest finds it by
  // argument-dependent lookup in the event's own namespace.
  std::visit(
      [out](const auto& what) {
        if constexpr (requires { what.kind; }) *out << " " << toString(what.kind);
        if constexpr (requires { what.reason; }) *out << " " << toString(what.reason);
        if constexpr (requires { what.error; })
          *out << " error " << static_cast<int>(what.error.kind) << "/" << what.error.code;
      },
      event.what);
}

namespace {

using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;
using Event = UnderstandingQueueEvent;
using Phase = UnderstandingJobPhase;
using Kind = UnderstandingJobKind;
using Events = std::vector<Event>;

constexpr Kind shot = Kind::shotText;

Event started(Kind kind) { return {Event::Started{kind}}; }
Event finished(Kind kind, double seconds = 0) { return {Event::Finished{kind, seconds}}; }
Event failed(Kind kind, UnderstandingError error, bool willRetry) { return {Event::Failed{kind, error, willRetry}}; }
Event recovered(std::int64_t queued, std::int64_t waiting, std::int64_t alreadyStored, std::int64_t givenUp) {
  return {Event::Recovered{queued, waiting, alreadyStored, givenUp}};
}

// The test thread itself runs the main executor, so the handler can fill the events without a
// lock. Queues made by one test share the journal, the store and the readers, which keep their
// contents and counts from one queue to the next.
class UnderstandingJobQueueTest : public ::testing::Test {
 protected:
  TemporaryFolder folder;
  std::shared_ptr<ManualExecutor> main = std::make_shared<ManualExecutor>();
  std::shared_ptr<GatedTextRecogniser> text = std::make_shared<GatedTextRecogniser>();
  std::shared_ptr<GatedTranscriber> transcriber = std::make_shared<GatedTranscriber>();
  std::shared_ptr<GatedResultStore> store = std::make_shared<GatedResultStore>();
  std::shared_ptr<ManualPauseSource> recording = std::make_shared<ManualPauseSource>(false);
  std::shared_ptr<ManualPauseSource> lowPower = std::make_shared<ManualPauseSource>(false);
  // Initialised from folder, which therefore has to be declared before it.
  UnderstandingJobJournal journal{folder / "Support" / "Understanding jobs.json"};
  Events events;
  ContinuousClock::time_point now{};

  // Without a series reader the fourth recogniser stays null. The handler and the clock refer to
  // this fixture, so a queue and its tasks must not outlive it. The clock reads now at each call,
  // which lets a test move time during a run.
  std::shared_ptr<UnderstandingJobQueue> makeQueue(bool withSeriesReader = true) {
    UnderstandingJobQueue::Recognisers recognisers{
        text, transcriber, std::make_shared<FakeScreenTextReader>(FakeScreenTextReader::sample()), nullptr};
    if (withSeriesReader)
      recognisers.seriesText = std::make_shared<FakeSeriesTextReader>(FakeSeriesTextReader::sample());
    return UnderstandingJobQueue::make(
        recognisers, store, journal,
        {{UnderstandingPauseReason::recording, recording}, {UnderstandingPauseReason::lowPowerMode, lowPower}},
        [this](const Event& event) { events.push_back(event); }, {main, main.get(), [this] { return now; }});
  }

  void settle() { main->runUntilIdle(); }

  // Lets the tasks of queues that are gone by now (pause listeners, stopped runs) come to their end.
  void TearDown() override { settle(); }

  // Runs the task to its end on the main executor.
  template <class T>
  T finish(Task<T> task) {
    // This thread alone runs main, so a task still unfinished after settle() waits for something
    // the test has not provided. Waiting longer could not help: the wait is zero, and the failure
    // is an exception instead of a hang.
    auto handle = spawn(*main, std::move(task));
    settle();
    if constexpr (std::is_void_v<T>) {
      if (!blockingWait(handle, std::chrono::nanoseconds(0))) throw std::runtime_error("the task did not end");
    } else {
      auto value = blockingWait(handle, std::chrono::nanoseconds(0));
      if (!value) throw std::runtime_error("the task did not end");
      return std::move(*value);
    }
  }

  // Empties the record as it returns it, so each check sees just what happened since the one
  // before.
  Events takeEvents() { return std::exchange(events, {}); }

  UnderstandingJobJournal::Contents journalContents() { return journal.read().value(); }

  // Creates the Support folder, so that a test can write a journal by hand before a queue exists.
  UnderstandingJobQueueTest() { std::filesystem::create_directories(journal.file().parent_path()); }

  // A job of an item of its own, told apart by the letter its identifier starts with.
  static UnderstandingJob storedJob(char letter) {
    // The item is random, so two calls with the same letter give the same identifier but different
    // items; a test that needs the item again has to keep the returned job.
    return {Uuid::parse(std::string(8, letter) + "-0000-4000-8000-000000000000").value(),
            shot,
            Uuid::random(),
            "/shots/" + std::string(1, letter) + ".png",
            std::nullopt,
            std::nullopt,
            dateFromReferenceSeconds(700000000).value()};
  }
};

TEST_F(UnderstandingJobQueueTest, RunsAJobAndStoresItsResult) {
  auto queue = makeQueue();
  const Uuid item = Uuid::random();
  const Uuid id = finish(queue->enqueue(shot, item, "/shots/a.png"));
  // finish() runs the executor until it is idle, so the job has started by now and waits at its
  // gate.
  EXPECT_EQ(takeEvents(), Events{started(shot)});
  EXPECT_EQ(queue->snapshot().jobs.at(0).phase, Phase::running());
  // The attempt is in the journal before the reader ends.
  EXPECT_EQ(journalContents().entries.at(0).attempts, 1);

  // Time moves while the reader is held, so the run lasts 2500 ms and Finished reports 2.5
  // seconds.
  now += std::chrono::milliseconds(2500);
  text->gate.open(FakeTextRecogniser::sample());
  settle();
  EXPECT_EQ(takeEvents(), Events{finished(shot, 2.5)});
  const auto stored = store->kept.stored();
  ASSERT_EQ(stored.size(), 1U);
  EXPECT_EQ(stored[0].job.id, id);
  EXPECT_EQ(stored[0].job.item, item);
  EXPECT_EQ(stored[0].job.file, "/shots/a.png");
  EXPECT_EQ(stored[0].result, UnderstandingResult{FakeTextRecogniser::sample()});
  EXPECT_EQ(queue->snapshot().jobs.at(0).phase, Phase::finished());
  // With no job left, the journal shrinks back to its header instead of keeping the put and update
  // lines.
  EXPECT_EQ(readFile(journal.file()), journalHeader);
}

TEST_F(UnderstandingJobQueueTest, FoldsTheSameReadingIntoOneJob) {
  // Pausing before the queue exists keeps the jobs queued and gives no Paused event, as the empty
  // list at the end shows.
  recording->set(true);
  auto queue = makeQueue();
  const Uuid item = Uuid::random();
  const Uuid first = finish(queue->enqueue(shot, item, "/shots/a.png"));
  // The file is not part of the match: the same kind and item return the first job though the path
  // differs. Nothing is written either, so the line count stays at 1.
  EXPECT_EQ(finish(queue->enqueue(shot, item, "/shots/b.png")), first);
  EXPECT_EQ(finish(queue->enqueueUnlessStored(shot, item, "/shots/a.png")), first);
  EXPECT_EQ(journalContents().lines, 1);

  const Uuid series = Uuid::random();
  // The part does count: parts 0 and 1 of one item are two jobs, which with the shot makes three
  // entries.
  const Uuid part0 = finish(queue->enqueue(Kind::seriesText, series, "/series/", std::nullopt, 0));
  EXPECT_NE(finish(queue->enqueue(Kind::seriesText, series, "/series/", std::nullopt, 1)), part0);
  EXPECT_EQ(journalContents().entries.size(), 3U);

  const UnderstandingJob done = storedJob('D');
  finish(store->kept.store({FakeTextRecogniser::sample()}, done));
  EXPECT_EQ(finish(queue->enqueueUnlessStored(shot, done.item, "/shots/d.png")), std::nullopt);
  EXPECT_EQ(takeEvents(), Events{});
}

TEST_F(UnderstandingJobQueueTest, RecoversItsJournalAtStart) {
  const UnderstandingJob stored = storedJob('A');
  const UnderstandingJob usedUp = storedJob('B');
  const UnderstandingJob fresh = storedJob('C');
  UnderstandingJob waiting = storedJob('D');
  waiting.kind = Kind::transcript;
  finish(store->kept.store({FakeTextRecogniser::sample()}, stored));
  // One entry for each outcome of recovery: A already has a result, B has used its three attempts,
  // C has spent one and may run again, and D waits for a speech model. Each raises a different
  // count, hence recovered(1, 1, 1, 1).
  ASSERT_TRUE(journal
                  .save({{stored, 0, std::nullopt},
                         {usedUp, 3, std::nullopt},
                         {fresh, 1, std::nullopt},
                         {waiting, 0, TranscriptionUnavailable::assetNotInstalled}})
                  .has_value());
  // The pause holds C in the queue; otherwise it would run and its attempts would rise from 1 to
  // 2.
  recording->set(true);
  auto queue = makeQueue();
  finish(queue->start());
  EXPECT_EQ(takeEvents(), Events{recovered(1, 1, 1, 1)});
  EXPECT_EQ(journalContents(),
            (UnderstandingJobJournal::Contents{
                {{fresh, 1, std::nullopt}, {waiting, 0, TranscriptionUnavailable::assetNotInstalled}}, 2, false}));
  const UnderstandingQueueSnapshot snapshot = queue->snapshot();
  // B is gone from the journal but still listed as failed, so its end can be seen. A, whose result
  // is stored, is not listed.
  EXPECT_EQ(snapshot.jobs, (std::vector<UnderstandingJobSnapshot>{
                               {usedUp, Phase::failed(UnderstandingError::failed(UnderstandingJobQueue::givenUpCode))},
                               {fresh, Phase::queued()},
                               {waiting, Phase::waiting(TranscriptionUnavailable::assetNotInstalled)}}));
  EXPECT_EQ(snapshot.pausedBy, std::set<UnderstandingPauseReason>{UnderstandingPauseReason::recording});
}

TEST_F(UnderstandingJobQueueTest, ReportsNoRecoveryForAnEmptyJournal) {
  for (const std::optional<std::string>& contents :
       {std::optional<std::string>(), std::optional<std::string>(journalHeader)}) {
    if (contents) writeFile(journal.file(), *contents);
    auto queue = makeQueue();
    finish(queue->start());
    EXPECT_EQ(takeEvents(), Events{});
  }
}

TEST_F(UnderstandingJobQueueTest, RewritesAJournalCutInTheMiddleOfItsLastLine) {
  const UnderstandingJob kept = storedJob('C');
  ASSERT_TRUE(journal.save({{kept, 0, std::nullopt}}).has_value());
  const std::string whole = readFile(journal.file());
  // The cut line has no line feed, so the whole line before it stays readable. Recovery has to
  // drop the tail from the file, or the next appended line would run on from it.
  writeFile(journal.file(), whole + "{\"put\":{\"attem");
  recording->set(true);
  auto queue = makeQueue();
  finish(queue->start());
  EXPECT_EQ(readFile(journal.file()), whole);
  EXPECT_EQ(takeEvents(), Events{recovered(1, 0, 0, 0)});
}

TEST_F(UnderstandingJobQueueTest, SetsAnUnreadableJournalAsideAndStartsEmpty) {
  writeFile(journal.file(), "not a journal");
  auto queue = makeQueue();
  finish(queue->start());
  EXPECT_EQ(takeEvents(), Events{{Event::JournalUnreadable{}}});
  EXPECT_EQ(readFile(journal.setAsidePath()), "not a journal");
  finish(queue->enqueue(shot, Uuid::random(), "/shots/a.png"));
  EXPECT_EQ(journalContents().entries.size(), 1U);
}

// Each queue stands for one launch of the program that dies while the job runs.
TEST_F(UnderstandingJobQueueTest, GivesUpAJobWhoseRunsKilledTheProgramThreeTimes) {
  {
    // The queue is destroyed while its run waits at the gate, without finishForTermination(), so
    // the attempt written before the run stays spent. That is how a crash is counted.
    auto queue = makeQueue();
    finish(queue->enqueue(shot, Uuid::random(), "/shots/a.png"));
  }
  settle();
  // The first launch left 1 attempt, and each start adds one before the reader ends, so the
  // journal holds 2 and then 3.
  for (int launch = 2; launch <= 3; ++launch) {
    auto queue = makeQueue();
    finish(queue->start());
    EXPECT_EQ(journalContents().entries.at(0).attempts, launch);
  }
  settle();
  EXPECT_EQ(text->gate.arrivals(), 3U);
  takeEvents();

  // With 3 attempts spent, the fourth launch fails the job without handing it to the reader, so
  // the arrivals stay at 3.
  auto queue = makeQueue();
  finish(queue->start());
  EXPECT_EQ(takeEvents(), Events{recovered(0, 0, 0, 1)});
  EXPECT_EQ(queue->snapshot().jobs.at(0).phase,
            Phase::failed(UnderstandingError::failed(UnderstandingJobQueue::givenUpCode)));
  EXPECT_EQ(readFile(journal.file()), journalHeader);
  EXPECT_EQ(text->gate.arrivals(), 3U);
}

TEST_F(UnderstandingJobQueueTest, RetriesAFailedJobAtTheNextStartUntilItsAttemptsAreUsed) {
  const UnderstandingError error = UnderstandingError::failed(7);
  const Uuid item = Uuid::random();
  {
    auto queue = makeQueue();
    const Uuid id = finish(queue->enqueue(shot, item, "/shots/a.png"));
    text->gate.open(unexpected(error));
    settle();
    EXPECT_EQ(takeEvents(), (Events{started(shot), failed(shot, error, true)}));
    EXPECT_EQ(queue->snapshot().jobs.at(0).phase, Phase::failed(error));
    // Not again in this run of the program, unless asked to retry.
    EXPECT_EQ(finish(queue->enqueueUnlessStored(shot, item, "/shots/a.png")), id);
    EXPECT_EQ(text->gate.arrivals(), 1U);
    // A retry replaces the failed job by one with a new identifier and file, but keeps the
    // attempts already spent. This run is therefore the second, and the one after the restart is
    // the third, where willRetry turns false.
    const auto retried =
        finish(queue->enqueueUnlessStored(shot, item, "/shots/b.png", std::nullopt, std::nullopt, true));
    ASSERT_TRUE(retried.has_value());
    EXPECT_NE(*retried, id);
    EXPECT_EQ(journalContents().entries.at(0).job.file, "/shots/b.png");
    text->gate.open(unexpected(error));
    settle();
    EXPECT_EQ(takeEvents(), (Events{started(shot), failed(shot, error, true)}));
    finish(queue->finishForTermination());
  }
  auto queue = makeQueue();
  finish(queue->start());
  text->gate.open(unexpected(error));
  settle();
  EXPECT_EQ(takeEvents(), (Events{recovered(1, 0, 0, 0), started(shot), failed(shot, error, false)}));
  EXPECT_EQ(readFile(journal.file()), journalHeader);
}

TEST_F(UnderstandingJobQueueTest, GivesUpAnUnreadableInputAtOnce) {
  auto queue = makeQueue();
  finish(queue->enqueue(shot, Uuid::random(), "/shots/a.png"));
  // This error ends the job at its first attempt and removes its entry, unlike a failed() error,
  // which leaves the job its remaining attempts.
  text->gate.open(unexpected(UnderstandingError::unreadable()));
  settle();
  EXPECT_EQ(takeEvents(), (Events{started(shot), failed(shot, UnderstandingError::unreadable(), false)}));
  EXPECT_EQ(queue->snapshot().jobs.at(0).phase, Phase::failed(UnderstandingError::unreadable()));
  EXPECT_EQ(readFile(journal.file()), journalHeader);
}

TEST_F(UnderstandingJobQueueTest, FailsASeriesJobWithoutASeriesReader) {
  // The missing reader shows when the job runs, not when it is enqueued: the job is accepted,
  // starts, spends an attempt and stays in the journal.
  auto queue = makeQueue(false);
  finish(queue->enqueue(Kind::seriesText, Uuid::random(), "/series/", std::nullopt, 2));
  const UnderstandingError error = UnderstandingError::failed(UnderstandingJobQueue::noSeriesReaderCode);
  EXPECT_EQ(takeEvents(), (Events{started(Kind::seriesText), failed(Kind::seriesText, error, true)}));
  EXPECT_EQ(journalContents().entries.at(0).attempts, 1);
}

TEST_F(UnderstandingJobQueueTest, ATranscriptWaitsForItsSpeechModel) {
  constexpr auto transcript = Kind::transcript;
  constexpr auto notInstalled = TranscriptionUnavailable::assetNotInstalled;
  constexpr auto notSupported = TranscriptionUnavailable::languageNotSupported;
  auto queue = makeQueue();
  const Uuid first = finish(queue->enqueue(transcript, Uuid::random(), "/movies/a.mov", "en-US"));
  transcriber->gate.open(TranscriptionOutcome{notInstalled});
  settle();
  // A waiting job does not hold up the queue, so this one starts while the first still waits.
  const Uuid second = finish(queue->enqueue(transcript, Uuid::random(), "/movies/b.mov"));
  transcriber->gate.open(TranscriptionOutcome{notSupported});
  settle();
  EXPECT_EQ(takeEvents(), (Events{started(transcript),
                                  {Event::Waiting{transcript, notInstalled}},
                                  started(transcript),
                                  {Event::Waiting{transcript, notSupported}}}));
  const auto entries = journalContents().entries;
  // The attempt is not left spent when a job begins to wait, so waiting does not use up its three.
  EXPECT_EQ(entries.at(0).attempts, 0);
  EXPECT_EQ(entries.at(0).waitingFor, notInstalled);
  EXPECT_EQ(queue->snapshot().jobs.at(0).phase, Phase::waiting(notInstalled));

  // Wakes the jobs that wait for this reason; the second waits for languageNotSupported and stays
  // where it is.
  finish(queue->retryWaiting(notInstalled));
  EXPECT_EQ(takeEvents(), Events{started(transcript)});
  transcriber->gate.open(TranscriptionOutcome{FakeTranscriber::sample()});
  settle();
  EXPECT_EQ(takeEvents(), Events{finished(transcript)});
  EXPECT_EQ(store->kept.stored().at(0).job.id, first);

  // The first job is finished, so no job has this reason any more. Passing no reason, as below,
  // wakes the second whatever it waits for.
  finish(queue->retryWaiting(notInstalled));
  EXPECT_EQ(takeEvents(), Events{});
  finish(queue->retryWaiting(std::nullopt));
  EXPECT_EQ(takeEvents(), Events{started(transcript)});
  EXPECT_EQ(queue->snapshot().jobs.at(1).id(), second);
  EXPECT_EQ(queue->snapshot().jobs.at(1).phase, Phase::running());
}

TEST_F(UnderstandingJobQueueTest, APauseInterruptsTheRunWithoutSpendingAnAttempt) {
  auto queue = makeQueue();
  finish(queue->enqueue(shot, Uuid::random(), "/shots/a.png"));
  // The stopped run puts its job back in the queue, and the attempts fall from 1 to 0, so that
  // repeated pauses cannot use a job up.
  recording->set(true);
  settle();
  EXPECT_EQ(takeEvents(),
            (Events{started(shot), {Event::Paused{UnderstandingPauseReason::recording}}, {Event::Interrupted{shot}}}));
  EXPECT_EQ(journalContents().entries.at(0).attempts, 0);
  EXPECT_EQ(queue->snapshot().jobs.at(0).phase, Phase::queued());
  EXPECT_TRUE(queue->snapshot().isPaused());

  // Pause reasons add up: recording ends while low power mode is still on, so Resumed is reported
  // but no run starts, and the arrivals stay at 1.
  lowPower->set(true);
  settle();
  recording->set(false);
  settle();
  EXPECT_EQ(takeEvents(), (Events{{Event::Paused{UnderstandingPauseReason::lowPowerMode}},
                                  {Event::Resumed{UnderstandingPauseReason::recording}}}));
  EXPECT_EQ(text->gate.arrivals(), 1U);

  lowPower->set(false);
  settle();
  text->gate.open(FakeTextRecogniser::sample());
  settle();
  EXPECT_EQ(takeEvents(),
            (Events{{Event::Resumed{UnderstandingPauseReason::lowPowerMode}}, started(shot), finished(shot)}));
  EXPECT_EQ(store->kept.stored().size(), 1U);
}

TEST_F(UnderstandingJobQueueTest, CancelsQueuedAndRunningJobs) {
  auto queue = makeQueue();
  const Uuid running = finish(queue->enqueue(shot, Uuid::random(), "/shots/a.png"));
  const Uuid queued = finish(queue->enqueue(shot, Uuid::random(), "/shots/b.png"));
  const Uuid item = Uuid::random();
  const Uuid last = finish(queue->enqueue(shot, item, "/shots/c.png"));
  takeEvents();

  finish(queue->cancel(Uuid::random()));
  EXPECT_EQ(takeEvents(), Events{});
  finish(queue->cancel(queued));
  EXPECT_EQ(takeEvents(), Events{{Event::Cancelled{shot}}});
  EXPECT_EQ(queue->snapshot().jobs.at(1).phase, Phase::cancelled());
  // Other jobs are left, so a remove line is appended; the file goes back to its header when the
  // last job goes.
  EXPECT_TRUE(readFile(journal.file()).ends_with("{\"remove\":\"" + queued.text() + "\"}\n"));

  // Cancelling the running job frees the queue, which goes on with c.png because b.png was
  // cancelled before its turn.
  finish(queue->cancel(running));
  EXPECT_EQ(takeEvents(), (Events{{Event::Cancelled{shot}}, started(shot)}));
  finish(queue->cancelJobs(item));
  EXPECT_EQ(takeEvents(), Events{{Event::Cancelled{shot}}});
  EXPECT_EQ(queue->snapshot().activeCount(), 0);
  EXPECT_EQ(readFile(journal.file()), journalHeader);
  EXPECT_EQ(queue->snapshot().jobs.at(2).id(), last);
}

TEST_F(UnderstandingJobQueueTest, CancellingWhileTheResultIsStoredReturnsOnceItIsStored) {
  store->gated = true;
  auto queue = makeQueue();
  const Uuid id = finish(queue->enqueue(shot, Uuid::random(), "/shots/a.png"));
  text->gate.open(FakeTextRecogniser::sample());
  settle();
  ASSERT_EQ(store->gate.arrivals(), 1U);

  // finish() would throw here, as the cancelling cannot end while the store is held, so the task
  // is spawned and watched. A result on its way to the store is not undone: the job ends as
  // Finished, with no Cancelled event.
  auto cancelling = spawn(*main, queue->cancel(id));
  settle();
  EXPECT_FALSE(cancelling.isFinished());
  store->gate.open(true);
  settle();
  EXPECT_TRUE(cancelling.isFinished());
  EXPECT_EQ(takeEvents(), (Events{started(shot), finished(shot)}));
  EXPECT_EQ(store->kept.stored().size(), 1U);
  EXPECT_EQ(queue->snapshot().jobs.at(0).phase, Phase::finished());
  EXPECT_EQ(readFile(journal.file()), journalHeader);
}

TEST_F(UnderstandingJobQueueTest, TerminationPutsTheRunningJobBackAndLaunchesNothingMore) {
  auto queue = makeQueue();
  finish(queue->enqueue(shot, Uuid::random(), "/shots/a.png"));
  auto updates = queue->updates();
  finish(queue->finishForTermination());
  EXPECT_EQ(takeEvents(), (Events{started(shot), {Event::Interrupted{shot}}}));
  // An orderly end gives the attempt back, in contrast to a queue that is destroyed in the middle
  // of a run.
  EXPECT_EQ(journalContents().entries.at(0).attempts, 0);
  EXPECT_FALSE(elementsOf(updates).empty());

  finish(queue->finishForTermination());
  // After termination a new job is still written to the journal, where a later start can find it,
  // but it is not run. The pause set below has no listener left and gives no event.
  finish(queue->enqueue(shot, Uuid::random(), "/shots/b.png"));
  recording->set(true);
  settle();
  EXPECT_EQ(takeEvents(), Events{});
  EXPECT_EQ(journalContents().entries.size(), 2U);
  EXPECT_EQ(text->gate.arrivals(), 1U);
  EXPECT_EQ(recording->listenerCount(), 0U);
}

TEST_F(UnderstandingJobQueueTest, CompactsTheJournalOnceItHoldsTooManyLines) {
  recording->set(true);
  auto queue = makeQueue();
  for (int index = 0; index < 10; ++index) finish(queue->enqueue(shot, Uuid::random(), "/shots/kept.png"));
  // 10 put lines, then 133 pairs of put and remove: 276 lines, the most that 10 entries allow.
  for (int pair = 0; pair < 133; ++pair) finish(queue->cancel(finish(queue->enqueue(shot, Uuid::random(), "/x.png"))));
  EXPECT_EQ(journalContents().lines, 276);
  takeEvents();

  recording->set(false);
  settle();
  const auto contents = journalContents();
  EXPECT_EQ(contents.lines, 10);
  EXPECT_EQ(contents.entries.at(0).attempts, 1);
}

// A write that failed may have left part of a line at the end of the file. Appending after it would
// make a line nobody can read, and the next start would set every job aside; a full rewrite instead
// keeps every job.
TEST_F(UnderstandingJobQueueTest, AFailedWriteMakesTheNextWriteAFullRewrite) {
  recording->set(true);
  auto queue = makeQueue();
  const Uuid first = finish(queue->enqueue(shot, Uuid::random(), "/shots/a.png"));
  const std::string written = readFile(journal.file());

  // A folder at the journal's path makes the write fail. The enqueue still returns an identifier
  // and the queue keeps the job in memory; the event tells of the failure.
  std::filesystem::remove(journal.file());
  std::filesystem::create_directory(journal.file());
  const Uuid second = finish(queue->enqueue(shot, Uuid::random(), "/shots/b.png"));
  EXPECT_EQ(takeEvents(), Events{{Event::JournalNotWritten{}}});
  std::filesystem::remove(journal.file());
  // Puts the file back as a write broken off in the middle would leave it: the first job whole,
  // then half a line.
  writeFile(journal.file(), written + "{\"put\":{\"attempts\":0,\"jo");

  const Uuid third = finish(queue->enqueue(shot, Uuid::random(), "/shots/c.png"));
  EXPECT_EQ(takeEvents(), Events{});
  const auto contents = journalContents();
  ASSERT_EQ(contents.entries.size(), 3U);
  EXPECT_EQ(contents.entries[0].job.id, first);
  EXPECT_EQ(contents.entries[1].job.id, second);
  EXPECT_EQ(contents.entries[2].job.id, third);
  EXPECT_FALSE(contents.endsInTheMiddle);
}

// Jobs come from several threads while another thread keeps pausing and resuming the queue; the queue
// runs on its own thread and the jobs on a pool. Every job ends stored once, and a follower of the
// snapshots never sees a job's progress go back.
TEST(UnderstandingJobQueueThreads, EveryJobEndsStoredOnceUnderContention) {
  constexpr int threads = 3;
  constexpr int jobsPerThread = 10;
  TemporaryFolder folder;
  auto store = std::make_shared<InMemoryResultStore>();
  auto recording = std::make_shared<ManualPauseSource>(false);
  std::mutex mutex;
  std::condition_variable changed;
  int finishedJobs = 0;
  ThreadPool work("understanding test", 2, Priority::utility);
  auto queue = UnderstandingJobQueue::make(
      {std::make_shared<FakeTextRecogniser>(FakeTextRecogniser::sample()), std::make_shared<FakeTranscriber>(),
       std::make_shared<FakeScreenTextReader>(), nullptr},
      store, UnderstandingJobJournal(folder / "Understanding jobs.json"),
      {{UnderstandingPauseReason::recording, recording}},
      [&](const Event& event) {
        // An interrupted job starts again later, so just Finished is counted. The handler and the
        // waiting test run on different threads, hence the mutex around the counter.
        if (!std::holds_alternative<Event::Finished>(event.what)) return;
        std::lock_guard lock(mutex);
        ++finishedJobs;
        changed.notify_all();
      },
      {std::make_shared<SerialExecutor>("understanding"), &work, [] { return ContinuousClock::now(); }});

  SerialExecutor follower("follower");
  // The lambda itself goes to spawn, not the task it returns, because the captured stream lives in
  // the lambda object and must last as long as the coroutine. The stream is taken before the
  // callers start, so the follower is there from the first job on.
  auto following = spawn(follower, [updates = queue->updates()]() mutable -> Task<bool> {
    std::int64_t done = 0;
    bool monotonic = true;
    while (auto snapshot = co_await updates.next()) {
      // Jobs that ended stay in the snapshot, so the difference counts them: 12 jobs with 5 active
      // make 7 done. An ended job turning active again would lower it.
      const auto now = static_cast<std::int64_t>(snapshot->jobs.size()) - snapshot->activeCount();
      monotonic = monotonic && now >= done;
      done = now;
    }
    co_return monotonic;
  });

  std::vector<std::thread> callers;
  for (int thread = 0; thread < threads; ++thread) {
    callers.emplace_back([&queue, &follower] {
      for (int job = 0; job < jobsPerThread; ++job) {
        testing::endOf(spawn(follower, queue->enqueue(shot, Uuid::random(), "/shots/a.png")), "an enqueueing");
      }
    });
  }
  callers.emplace_back([&recording] {
    // Even rounds pause and odd ones resume, so round 39 resumes. The call after the loop keeps
    // the end unpaused for other round counts too; a queue left paused would not finish its jobs.
    for (int toggle = 0; toggle < 40; ++toggle) recording->set(toggle % 2 == 0);
    recording->set(false);
  });
  for (std::thread& caller : callers) caller.join();

  bool allFinished = false;
  {
    std::unique_lock lock(mutex);
    // The predicate is checked before waiting, so jobs that finished earlier count too, and at the
    // time limit the call returns false instead of hanging.
    allFinished = changed.wait_for(lock, patience, [&] { return finishedJobs == threads * jobsPerThread; });
  }
  // The queue ends its run and its updates whether or not every job finished, so that nothing of it
  // outlives the test.
  testing::endedWith(spawn(follower, queue->finishForTermination()), "the queue's end");
  // The follower's loop ends when the updates do, so it is awaited after the queue has ended, not
  // before.
  EXPECT_EQ(testing::endedWith(following, "the follower"), true);
  // Comes after the shutdown because a failed ASSERT_TRUE returns from the test at once.
  ASSERT_TRUE(allFinished) << "the jobs did not all finish";

  std::set<Uuid> items;
  for (const InMemoryResultStore::Stored& stored : store->stored()) items.insert(stored.job.item);
  // Each job has a random item, so none are folded together: 30 different items mean that no job
  // was lost, and as many results as items mean that none was stored twice.
  EXPECT_EQ(items.size(), static_cast<std::size_t>(threads * jobsPerThread));
  EXPECT_EQ(store->stored().size(), items.size());
  EXPECT_EQ(queue->snapshot().activeCount(), 0);
}

}  // namespace
}  // namespace quorvel
