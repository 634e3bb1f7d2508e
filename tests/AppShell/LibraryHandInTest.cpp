/*
 * Checks that a saved file is handed to the library without making its saver wait, that files go
 * in one at a time in call order, and that a caller or the quitting app can wait for the queue to
 * empty. Calls are spawned on one hand-driven executor and the hand-in's own work runs on another,
 * so each side moves only when a test drains it. A held gate keeps a file inside the library until
 * it is released.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "GatedIngest.h"
#include "LibraryIndex/Doubles/InMemoryItemTags.h"
#include "ProductServices/LibraryRuntime/LibraryHandIn.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class LibraryHandInTest : public ::testing::Test {
 protected:
  static SavedShotFile shot(const char* name) { return {fs::path("/shots") / name, std::chrono::system_clock::now()}; }

  ManualExecutor caller;
  ManualExecutor pool;
  std::shared_ptr<testing::GatedIngest> library = std::make_shared<testing::GatedIngest>();
  // Never written to: nothing here saves a recording.
  LibraryHandIn handIn{library, std::make_shared<InMemoryItemTags>(), [] { return fs::path("/nonexistent/notes"); },
                       LibraryHandIn::defaultPatience, pool};
};

TEST_F(LibraryHandInTest, ShotsReachTheLibraryInCallOrderOneAtATimeWhileEachCallReturnsAtOnce) {
  library->gate.hold();
  std::vector<TaskHandle<void>> calls;
  for (const char* name : {"a.png", "b.png", "c.png"}) {
    calls.push_back(spawn(caller, handIn.shotSaved(shot(name))));
    caller.runUntilIdle();
    EXPECT_TRUE(calls.back().isFinished()) << name << " waited for the library";
  }

  pool.runUntilIdle();
  // All three shots are queued, but the first is held at the gate, so the second must not have
  // arrived.
  EXPECT_THAT(library->arrived(), ::testing::ElementsAre("/shots/a.png"));
  for (int released = 1; released <= 3; ++released) {
    // Each release lets one file finish, and the drain then brings the next to the gate, ready for
    // the next round.
    ASSERT_TRUE(library->gate.releaseOne());
    pool.runUntilIdle();
    EXPECT_EQ(library->finished().size(), static_cast<std::size_t>(released));
  }
  EXPECT_THAT(library->finished(), ::testing::ElementsAre("/shots/a.png", "/shots/b.png", "/shots/c.png"));
  EXPECT_EQ(library->mostAtOnce(), 1);
}

TEST_F(LibraryHandInTest, HandedOnWaitsForWhatWasQueuedLast) {
  const TaskHandle<void> idle = spawn(caller, handIn.handedOn());
  caller.runUntilIdle();
  EXPECT_TRUE(idle.isFinished());

  library->gate.hold();
  spawn(caller, handIn.fileSaved("/shots/movie.gif"));
  caller.runUntilIdle();
  const TaskHandle<void> waiting = spawn(caller, handIn.handedOn());
  caller.runUntilIdle();
  pool.runUntilIdle();
  // The pool is drained, yet the file is still at the gate: being picked up from the queue does
  // not count as handed on.
  EXPECT_FALSE(waiting.isFinished());

  library->gate.releaseAll();
  // The pool goes first, as its work is what lets the waiting call on the other executor resume.
  pool.runUntilIdle();
  caller.runUntilIdle();
  EXPECT_TRUE(waiting.isFinished());
}

TEST_F(LibraryHandInTest, FinishingBeforeQuitWaitsAtMostItsSecondsWithOneLogLine) {
  const QuorvelCore::LogCapture log;
  handIn.finishBeforeQuit(5);
  EXPECT_TRUE(log.messages("ProductServices").empty()) << "nothing was queued";

  // The pool never runs: the queued shot cannot reach the library.
  spawn(caller, handIn.shotSaved(shot("stuck.png")));
  caller.runUntilIdle();
  handIn.finishBeforeQuit(0.05);
  EXPECT_THAT(log.messages("ProductServices"),
              ::testing::ElementsAre("a saved file was not with the library when the app quit"));

  pool.runUntilIdle();
  handIn.finishBeforeQuit(5);
  // The count includes the line logged above, so one means that this last call added none.
  EXPECT_EQ(log.messages("ProductServices").size(), 1U) << "a drained queue returns at once";
}

}  // namespace
}  // namespace quorvel
