/*
 * Checks what a ManualPauseSource tells its listeners: the state at joining, then each real
 * change, until the source goes away. Most tests open streams, change the state and only then
 * read, through statesTold(), which ends the streams first. That works because a stream buffers
 * what it was told, up to a limit that two of the tests depend on. The last test does the same
 * with threads that join while the state changes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "QuorvelCore/Concurrency/RunTask.h"
#include "StreamDraining.h"
#include "Understanding/Jobs/ManualPauseSource.h"

namespace quorvel {
namespace {

using States = std::vector<bool>;

// Ends the source's streams by letting the source go, then reads them.
std::vector<States> statesTold(std::unique_ptr<ManualPauseSource> source, std::vector<AsyncStream<bool>>& streams) {
  // The streams must end before they are read: elementsOf() gives an empty list for a stream that
  // is still open.
  source.reset();
  std::vector<States> told;
  for (AsyncStream<bool>& stream : streams) told.push_back(elementsOf(stream));
  return told;
}

TEST(ManualPauseSource, TellsTheStateAtJoiningThenEachChange) {
  auto source = std::make_unique<ManualPauseSource>(false);
  std::vector<AsyncStream<bool>> streams;
  streams.push_back(source->pauseStates());
  source->set(true);
  // Setting the same state again is no change, so the first listener hears true only once.
  source->set(true);
  // This listener joins while the state is true and so starts with true; the third joins after the
  // last change and hears only false.
  streams.push_back(source->pauseStates());
  source->set(false);
  streams.push_back(source->pauseStates());
  EXPECT_EQ(statesTold(std::move(source), streams),
            (std::vector<States>{{false, true, false}, {true, false}, {false}}));
}

TEST(ManualPauseSource, AnswersItsStateWithoutListeners) {
  ManualPauseSource source(true);
  EXPECT_TRUE(source.isPausedNow());
  ManualExecutor main;
  EXPECT_EQ(runUntilIdle(main, [&] { return source.isPaused(); }), true);
  source.set(false);
  EXPECT_EQ(runUntilIdle(main, [&] { return source.isPaused(); }), false);
}

TEST(ManualPauseSource, ForgetsAListenerThatStopsListening) {
  auto source = std::make_unique<ManualPauseSource>(false);
  std::vector<AsyncStream<bool>> streams;
  for (int listener = 0; listener < 3; ++listener) streams.push_back(source->pauseStates());
  EXPECT_EQ(source->listenerCount(), 3U);
  source->set(true);
  // Destroying a stream is all a listener does to leave; the count drops at once, without another
  // change of state.
  streams.erase(streams.begin());
  EXPECT_EQ(source->listenerCount(), 2U);
  source->set(false);
  EXPECT_EQ(statesTold(std::move(source), streams), (std::vector<States>{{false, true, false}, {false, true, false}}));
}

TEST(ManualPauseSource, AListenerThatDoesNotReadFindsTheNewestEightStates) {
  auto source = std::make_unique<ManualPauseSource>(false);
  std::vector<AsyncStream<bool>> streams;
  streams.push_back(source->pauseStates());
  // Odd changes pause and even ones resume. Of the 21 states told, counting the one at joining,
  // changes 13 to 20 remain, which run from true to false.
  for (int change = 1; change <= 20; ++change) source->set(change % 2 == 1);
  EXPECT_EQ(statesTold(std::move(source), streams),
            (std::vector<States>{{true, false, true, false, true, false, true, false}}));
}

// Listeners join while another thread keeps changing the state. Every change flips the state and each
// listener can hold all it is told, so each must see alternating states ending in the final one.
TEST(ManualPauseSource, ListenersJoiningDuringChangesMissNothingAndSeeNothingOld) {
  // The state at joining plus these changes exactly fills a stream's buffer, so even the earliest
  // listener loses nothing.
  constexpr int changes = UnderstandingPauseSource::bufferedStates - 1;
  for (int round = 0; round < 50; ++round) {
    auto source = std::make_unique<ManualPauseSource>(false);
    // Each joining thread fills a vector of its own, made before the threads start, so the vectors
    // need no lock.
    std::vector<std::vector<AsyncStream<bool>>> joined(4);
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
      for (int change = 1; change <= changes; ++change) source->set(change % 2 == 1);
    });
    for (auto& streams : joined) {
      threads.emplace_back([&source, &streams] {
        for (int listener = 0; listener < 3; ++listener) streams.push_back(source->pauseStates());
      });
    }
    for (std::thread& thread : threads) thread.join();
    const bool last = source->isPausedNow();
    source.reset();
    for (auto& streams : joined) {
      for (AsyncStream<bool>& stream : streams) {
        const States told = elementsOf(stream);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), last);
        // Two equal neighbours would mean that a change was missed or that a state was told twice.
        for (std::size_t index = 1; index < told.size(); ++index) EXPECT_NE(told[index], told[index - 1]);
      }
    }
  }
}

}  // namespace
}  // namespace quorvel
