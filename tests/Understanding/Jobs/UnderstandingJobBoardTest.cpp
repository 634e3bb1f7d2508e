/*
 * Checks the job board: which jobs it lists, in which phases, and what its update streams tell. A
 * stream starts with the board's snapshot at joining and keeps only the newest unread one, so
 * tests that want to see each step read along with a Follower, while the others look at what is
 * left at the end. Streams end with finishUpdates(), which has to come before elementsOf() or
 * told() collects them. The last test puts writers and subscribers on separate threads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "StreamDraining.h"
#include "Support/TaskEnd.h"
#include "Understanding/Jobs/UnderstandingJobBoard.h"
#include "UnderstandingLive/RunToEnd.h"

namespace quorvel {
namespace {

using Phase = UnderstandingJobPhase;

// Fresh ids for the job and its item, so that two calls never give jobs the board takes for the
// same one.
UnderstandingJob job() {
  return {Uuid::random(), UnderstandingJobKind::shotText,         Uuid::random(), "/shots/a.png", std::nullopt,
          std::nullopt,   std::chrono::system_clock::time_point{}};
}

// The ids keep the snapshot's order, which the tests compare as well.
std::vector<Uuid> ids(const UnderstandingQueueSnapshot& snapshot) {
  std::vector<Uuid> ids;
  for (const UnderstandingJobSnapshot& listed : snapshot.jobs) ids.push_back(listed.id());
  return ids;
}

TEST(UnderstandingJobBoard, RefusesASecondJobWithTheSameIdWhateverItsPhase) {
  UnderstandingJobBoard board(50);
  const UnderstandingJob done = job();
  EXPECT_TRUE(board.add(done, Phase::finished()));
  auto stream = board.updates();
  // Only the file differs, which shows that the id alone decides, even when the job it belongs to
  // is already finished.
  UnderstandingJob again = done;
  again.file = "/shots/b.png";
  EXPECT_FALSE(board.add(again, Phase::queued()));
  // The refused job leaves the first one as it was, with its own file and phase.
  EXPECT_EQ(board.currentSnapshot().jobs, (std::vector<UnderstandingJobSnapshot>{{done, Phase::finished()}}));
  board.finishUpdates();
  EXPECT_EQ(elementsOf(stream).size(), 1U);
}

// Reads a board's stream as fast as the board tells it, so that it sees every snapshot told.
class Follower {
 public:
  // The lambda owns the stream, because drained() only holds a reference to it while it reads.
  explicit Follower(UnderstandingJobBoard& board)
      : reading_(spawn(reader_, [stream = board.updates()]() mutable { return drained(stream); })) {
    // Takes the snapshot at joining right away, before a later change can replace it.
    catchUp();
  }
  // Belongs after each change a test wants to see by itself: two changes without a turn between
  // them would reach the reader as one snapshot.
  void catchUp() { reader_.runUntilIdle(); }
  // Once the board's streams have ended.
  std::vector<UnderstandingQueueSnapshot> told() {
    // This turn lets the reading notice the end of the stream, so the wait below needs no time.
    catchUp();
    return blockingWait(reading_, std::chrono::nanoseconds(0)).value();
  }

 private:
  // Declared before reading_, since the constructor spawns the reading on it; it is also destroyed
  // after the handle.
  ManualExecutor reader_;
  TaskHandle<std::vector<UnderstandingQueueSnapshot>> reading_;
};

TEST(UnderstandingJobBoard, ChangesOnlyThePhasesOfListedJobsNotDone) {
  UnderstandingJobBoard board(50);
  const UnderstandingJob queued = job();
  board.add(queued, Phase::queued());
  const std::vector<Phase> donePhases = {Phase::finished(), Phase::cancelled(),
                                         Phase::failed(UnderstandingError::unreadable())};
  std::vector<UnderstandingJob> done;
  for (const Phase& phase : donePhases) {
    done.push_back(job());
    board.add(done.back(), phase);
  }
  // Joins after the jobs are added, so the setup shows only as the one snapshot at joining.
  Follower follower(board);

  EXPECT_FALSE(board.setPhase(Phase::running(), Uuid::random()));
  for (std::size_t index = 0; index < done.size(); ++index) {
    // A done job refuses even a return to the queue and keeps its phase, whether it finished,
    // failed or was cancelled.
    EXPECT_FALSE(board.setPhase(Phase::queued(), done[index].id));
    EXPECT_EQ(board.phase(done[index].id), donePhases[index]);
  }
  // Setting the phase a job already has succeeds, since the job is listed and not done, but tells
  // the stream nothing.
  EXPECT_TRUE(board.setPhase(Phase::queued(), queued.id));
  follower.catchUp();
  EXPECT_TRUE(board.setPhase(Phase::waiting(TranscriptionUnavailable::assetNotInstalled), queued.id));
  follower.catchUp();
  EXPECT_EQ(board.phase(queued.id), Phase::waiting(TranscriptionUnavailable::assetNotInstalled));
  EXPECT_EQ(board.phase(Uuid::random()), std::nullopt);
  // The board starts without pause reasons, so an empty set changes nothing and is not told.
  board.setPausedBy({});
  follower.catchUp();
  board.setPausedBy({UnderstandingPauseReason::lowPowerMode});
  follower.catchUp();

  board.finishUpdates();
  // The snapshot at joining, the change of phase and the change of pause reasons; nothing for the rest.
  const auto told = follower.told();
  ASSERT_EQ(told.size(), 3U);
  EXPECT_EQ(told[1].jobs[0].phase, Phase::waiting(TranscriptionUnavailable::assetNotInstalled));
  EXPECT_EQ(told[2], board.currentSnapshot());
}

TEST(UnderstandingJobBoard, KeepsTheNewestDoneJobsAndEveryActiveOne) {
  UnderstandingJobBoard board(50);
  const UnderstandingJob active = job();
  std::vector<UnderstandingJob> done;
  // Fills the board's limit of 50 done jobs exactly; one more has to push out the oldest.
  for (int index = 0; index < 50; ++index) {
    done.push_back(job());
    board.add(done.back(), Phase::finished());
  }
  board.add(active, Phase::running());
  // A job that becomes done while the oldest done one stands before it pushes that one out.
  const UnderstandingJob late = job();
  board.add(late, Phase::queued());
  // This makes 51 done jobs, so done[0] goes. While it was queued, the same job did not count
  // towards the limit.
  board.setPhase(Phase::cancelled(), late.id);
  EXPECT_EQ(board.phase(done[0].id), std::nullopt);
  // A job added as done does the same.
  board.add(job(), Phase::failed(UnderstandingError::cancelled()));
  EXPECT_EQ(board.phase(done[1].id), std::nullopt);

  const UnderstandingQueueSnapshot snapshot = board.currentSnapshot();
  // The 50 done jobs that are kept and the one running job.
  EXPECT_EQ(snapshot.jobs.size(), 51U);
  EXPECT_EQ(snapshot.activeCount(), 1);
  EXPECT_EQ(board.phase(active.id), Phase::running());
  // done[0] and done[1] are gone, so the list now begins with done[2].
  EXPECT_EQ(ids(snapshot)[0], done[2].id);
  // The forgotten id may come back.
  EXPECT_TRUE(board.add(done[0], Phase::queued()));
}

TEST(UnderstandingJobBoard, AReaderThatFallsBehindFindsOnlyTheLatestSnapshot) {
  UnderstandingJobBoard board(50);
  const UnderstandingJob first = job();
  board.add(first, Phase::queued());
  auto stream = board.updates();
  // Nobody reads between these changes, so each new snapshot replaces the one before it, including
  // the one at joining.
  board.setPausedBy({UnderstandingPauseReason::recording});
  board.setPhase(Phase::running(), first.id);
  board.finishUpdates();
  const auto told = elementsOf(stream);
  ASSERT_EQ(told.size(), 1U);
  EXPECT_EQ(told[0], board.currentSnapshot());
  // The remaining snapshot holds both changes: the pause set first and the running phase set after
  // it.
  EXPECT_TRUE(told[0].isPaused());
}

TEST(UnderstandingJobBoard, StreamsOpenedAfterTheEndAreServed) {
  UnderstandingJobBoard board(50);
  auto before = board.updates();
  // Ends the streams that are open now, not the board itself: later streams and jobs work as
  // before.
  board.finishUpdates();
  EXPECT_EQ(elementsOf(before), std::vector<UnderstandingQueueSnapshot>{UnderstandingQueueSnapshot{}});
  auto after = board.updates();
  const UnderstandingJob added = job();
  board.add(added, Phase::queued());
  board.finishUpdates();
  const auto told = elementsOf(after);
  // The empty snapshot at joining was never read, so the one with the added job has taken its
  // place.
  ASSERT_EQ(told.size(), 1U);
  EXPECT_EQ(ids(told[0]), std::vector<Uuid>{added.id});
}

// Subscribers join and read on threads of their own while another thread adds jobs. The jobs only
// grow, so each subscriber's snapshots must grow strictly (never an older one after a newer), the first
// at least as large as the board when it asked, and the last one the board's final state.
TEST(UnderstandingJobBoard, SubscribersJoiningDuringChangesGetThemInOrder) {
  // Twice the limit of 50, but these jobs stay queued and so are never dropped; that is why the
  // board can only grow here.
  constexpr int jobs = 100;
  UnderstandingJobBoard board(50);
  struct Subscriber {
    std::size_t sizeWhenAsked = 0;
    std::optional<TaskHandle<std::vector<UnderstandingQueueSnapshot>>> reading;
    std::optional<std::vector<UnderstandingQueueSnapshot>> told;
  };
  // Declared after the board and before the subscribers, so the handles are destroyed first, then
  // the executors, then the board.
  std::vector<std::unique_ptr<SerialExecutor>> readers;
  std::vector<std::vector<Subscriber>> subscribers(3);
  for (std::size_t index = 0; index < subscribers.size(); ++index) {
    readers.push_back(std::make_unique<SerialExecutor>("board reader"));
  }
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    for (int index = 0; index < jobs; ++index) board.add(job(), Phase::queued());
  });
  for (std::size_t group = 0; group < subscribers.size(); ++group) {
    // Each thread has its own list and its own executor, so the ten subscribers it adds need no
    // lock.
    threads.emplace_back([&board, &joined = subscribers[group], &reader = *readers[group]] {
      for (int index = 0; index < 10; ++index) {
        Subscriber subscriber;
        // Measured before the stream is opened. Jobs may be added in between, so the first
        // snapshot may be larger than this but never smaller.
        subscriber.sizeWhenAsked = board.currentSnapshot().jobs.size();
        subscriber.reading = spawn(reader, [stream = board.updates()]() mutable { return drained(stream); });
        joined.push_back(std::move(subscriber));
      }
    });
  }
  // All jobs are added and all streams opened before the end is called; a stream opened after it
  // would stay open and its reading would not finish.
  for (std::thread& thread : threads) thread.join();
  board.finishUpdates();
  // Every reading has ended before any is looked at, so that none outlives the board.
  for (auto& joined : subscribers) {
    for (Subscriber& subscriber : joined)
      subscriber.told = testing::endOf(*subscriber.reading, "a subscriber's reading");
  }
  for (const auto& joined : subscribers) {
    for (const Subscriber& subscriber : joined) {
      // A reading whose end did not come has nothing to compare.
      if (!subscriber.told) continue;
      const auto& told = *subscriber.told;
      ASSERT_FALSE(told.empty());
      EXPECT_GE(told.front().jobs.size(), subscriber.sizeWhenAsked);
      EXPECT_EQ(told.back().jobs.size(), static_cast<std::size_t>(jobs));
      for (std::size_t index = 1; index < told.size(); ++index) {
        // A slow reader may skip sizes, say from 3 to 7, but an equal or smaller one would be a
        // snapshot told twice or out of order.
        EXPECT_GT(told[index].jobs.size(), told[index - 1].jobs.size());
      }
    }
  }
}

}  // namespace
}  // namespace quorvel
