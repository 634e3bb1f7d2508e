/*
 * Tests the feed that passes recording news to listeners and saved videos to a connected sink. A
 * listener first receives the current recording flag and then changes, and a saved identity is
 * announced as started once, ahead of its saved event. Most tests drain one ManualExecutor by hand
 * so that the event order is exact. The last one has several threads report while listeners join
 * and leave, then checks the counts.
 */
#include "Recording/RecordingFeed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "Support/TaskEnd.h"

namespace quorvel {
namespace {

class CollectingSink final : public VideoLibrarySink {
 public:
  Task<void> videoSaved(SavedVideo video) override {
    // The body does not suspend between taking the lock and finishing, so the mutex is released on
    // the thread that locked it.
    std::lock_guard lock(mutex_);
    videos_.push_back(std::move(video));
    co_return;
  }
  // Returns a copy made under the lock, so a caller can go through it while further videos arrive.
  std::vector<SavedVideo> videos() const {
    std::lock_guard lock(mutex_);
    return videos_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<SavedVideo> videos_;
};

// A locked list, because in the threaded test the executor's thread appends while other threads
// read.
class Events {
 public:
  void add(RecordingEvent event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  std::vector<RecordingEvent> all() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<RecordingEvent> events_;
};

// Owns its stream and shares the list, so both outlive the lambda that starts it. It returns when
// the stream ends.
Task<void> collect(AsyncStream<RecordingEvent> stream, std::shared_ptr<Events> into) {
  while (true) {
    std::optional<RecordingEvent> event = co_await stream.next();
    if (!event) co_return;
    into->add(std::move(*event));
  }
}

// The stream is opened while the lambda is being built, so listening begins at this call and not
// when the executor first runs the task. Reports made in between are kept for it.
TaskHandle<void> listen(Executor& executor, RecordingFeed& feed, const std::shared_ptr<Events>& into) {
  return spawn(executor, [stream = feed.events(), into]() mutable { return collect(std::move(stream), into); });
}

SavedVideo videoOf(std::optional<Uuid> id, bool recovered = false) {
  SavedVideo video;
  video.fileURL = "/movies/recording.mov";
  video.recordingID = id;
  video.wasRecovered = recovered;
  return video;
}

// Dereferences the result unchecked, so it is for videos that yield a movie; the tests pass it
// ones with an identity.
RecordedMovie movieOf(const SavedVideo& video) { return *RecordedMovie::from(video); }

class RecordingFeedTest : public ::testing::Test {
 protected:
  void save(const SavedVideo& video) {
    auto handle = spawn(main, [this, video] { return feed->videoSaved(video); });
    main.runUntilIdle();
    // Shows that the save has finished, so tests may compare its effects at once. A failure here
    // leaves this helper but not the calling test.
    ASSERT_TRUE(blockingWait(handle, std::chrono::nanoseconds(0)));
  }
  // Drains first, because events wait in the stream until the listener has run.
  std::vector<RecordingEvent> heard() {
    main.runUntilIdle();
    return events->all();
  }

  ManualExecutor main;
  std::shared_ptr<RecordingFeed> feed = RecordingFeed::make();
  std::shared_ptr<Events> events = std::make_shared<Events>();
};

TEST_F(RecordingFeedTest, ListenersStartWithTheCurrentFlagAndHearOnlyChanges) {
  auto first = listen(main, *feed, events);
  // The flag is already false, so this is no change; the false that is heard comes from
  // subscribing. The repeated true below is silent as well.
  feed->setRecording(false);
  feed->setRecording(true);
  feed->setRecording(true);
  auto lateEvents = std::make_shared<Events>();
  // Joins after the flag changed, so its first and sole event is true.
  auto late = listen(main, *feed, lateEvents);
  EXPECT_EQ(heard(), (std::vector{RecordingEvent::recordingChanged(false), RecordingEvent::recordingChanged(true)}));
  EXPECT_EQ(lateEvents->all(), std::vector{RecordingEvent::recordingChanged(true)});
  EXPECT_TRUE(feed->isRecording());
  first.cancel();
  late.cancel();
  main.runUntilIdle();
}

TEST_F(RecordingFeedTest, StartedOncePerIdentityBeforeSaved) {
  auto listener = listen(main, *feed, events);
  const Uuid announced = Uuid::random();
  const Uuid unannounced = Uuid::random();
  feed->announceStarted(announced);
  // The repeat is swallowed, and so is the start that saving this identity would otherwise
  // announce.
  feed->announceStarted(announced);
  save(videoOf(announced));
  // Never announced, so the feed puts a started event ahead of the saved one.
  save(videoOf(unannounced));
  // An identity that was never started is ignored, while a known one is reported on each call,
  // even after it was saved.
  feed->announceDiscarded(Uuid::random());
  feed->announceDiscarded(announced);
  feed->announceDiscarded(announced);
  EXPECT_EQ(heard(),
            (std::vector{RecordingEvent::recordingChanged(false), RecordingEvent::started(announced),
                         RecordingEvent::saved(movieOf(videoOf(announced))), RecordingEvent::started(unannounced),
                         RecordingEvent::saved(movieOf(videoOf(unannounced))), RecordingEvent::discarded(announced),
                         RecordingEvent::discarded(announced)}));
  listener.cancel();
  main.runUntilIdle();
}

TEST_F(RecordingFeedTest, RecoveredVideosLeaveTheIdentityUnannounced) {
  auto listener = listen(main, *feed, events);
  const Uuid id = Uuid::random();
  // A recovered video is reported without a started event and does not mark the identity as
  // announced, so the ordinary save that follows still announces it first.
  save(videoOf(id, true));
  save(videoOf(id));
  EXPECT_EQ(heard(),
            (std::vector{RecordingEvent::recordingChanged(false), RecordingEvent::recovered(movieOf(videoOf(id, true))),
                         RecordingEvent::started(id), RecordingEvent::saved(movieOf(videoOf(id)))}));
  listener.cancel();
  main.runUntilIdle();
}

TEST_F(RecordingFeedTest, TheSinkGetsEveryVideoSavedAfterItConnected) {
  auto listener = listen(main, *feed, events);
  const Uuid early = Uuid::random();
  save(videoOf(early));
  auto sink = std::make_shared<CollectingSink>();
  // The sink is connected after the first save and is not given that video later.
  feed->connect(sink);
  // Without an identity the video still reaches the sink, but listeners hear nothing of it.
  save(videoOf(std::nullopt));
  EXPECT_EQ(sink->videos(), std::vector{videoOf(std::nullopt)});
  EXPECT_EQ(heard(), (std::vector{RecordingEvent::recordingChanged(false), RecordingEvent::started(early),
                                  RecordingEvent::saved(movieOf(videoOf(early)))}));
  listener.cancel();
  main.runUntilIdle();
}

TEST_F(RecordingFeedTest, ACancelledListenerIsForgotten) {
  auto listener = listen(main, *feed, events);
  main.runUntilIdle();
  EXPECT_EQ(feed->listenerCount(), 1u);
  listener.cancel();
  main.runUntilIdle();
  EXPECT_EQ(feed->listenerCount(), 0u);
  // Sent after the listener has gone, so the one event heard is still the initial false.
  feed->setRecording(true);
  EXPECT_EQ(heard(), std::vector{RecordingEvent::recordingChanged(false)});
  { auto dropped = feed->events(); }
  // A stream that was opened and destroyed without being read does not leave a listener behind.
  EXPECT_EQ(feed->listenerCount(), 0u);
}

TEST(RecordingFeedConcurrencyTest, ThreadsReportWhileListenersComeAndGo) {
  auto feed = RecordingFeed::make(std::make_shared<CollectingSink>());
  // Listeners and saves run on separate executors, so events are delivered while new ones are
  // being reported.
  SerialExecutor listening("listeners");
  SerialExecutor saving("saver");
  auto steady = std::make_shared<Events>();
  // Subscribed before the threads start, which is why its first event must be false and it can be
  // expected to hear each save.
  auto steadyHandle = listen(listening, *feed, steady);

  constexpr int producers = 4;
  constexpr int perProducer = 50;
  std::atomic<bool> producing = true;
  std::thread churn([&] {
    std::vector<std::shared_ptr<Events>> heardByLeavers;
    while (producing) {
      auto leaver = std::make_shared<Events>();
      auto handle = listen(listening, *feed, leaver);
      std::this_thread::yield();
      // The cancel may come before the task has run at all, so a leaver can end up with no events.
      // If it heard something, the first must be the flag.
      handle.cancel();
      heardByLeavers.push_back(leaver);
    }
    for (const auto& leaver : heardByLeavers) {
      const auto all = leaver->all();
      if (!all.empty()) {
        EXPECT_EQ(all.front().kind, RecordingEvent::Kind::recordingChanged);
      }
    }
  });
  std::vector<std::thread> threads;
  for (int producer = 0; producer < producers; ++producer) {
    threads.emplace_back([&, producer] {
      for (int index = 0; index < perProducer; ++index) {
        const Uuid id = Uuid::random();
        // The threads flip the flag against each other, so the test makes no claim about how many
        // changes are heard.
        feed->setRecording(index % 2 == 0);
        // A third of the identities are announced ahead; for the others the save itself has to
        // supply the started event. Both paths must lead to exactly one.
        if (index % 3 == 0) feed->announceStarted(id);
        // Producer 0 saves its videos as recovered, the other three as ordinary ones. The feed is
        // captured by reference, which holds because the next line waits for the task.
        auto handle = spawn(saving, [&feed, id, producer] { return feed->videoSaved(videoOf(id, producer == 0)); });
        testing::endedWith(handle, "the save");
      }
    });
  }
  for (auto& thread : threads) thread.join();
  producing = false;
  churn.join();

  // Drains what is in flight, then ends the steady listener.
  saving.sync([] {});
  listening.sync([] {});
  steadyHandle.cancel();
  testing::endedWith(steadyHandle, "the cancelled listener");
  // Covers the steady listener and those that came and went, since a forgotten one would still be
  // counted.
  EXPECT_EQ(feed->listenerCount(), 0u);

  const auto all = steady->all();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), RecordingEvent::recordingChanged(false));
  std::map<Uuid, int> startedCount;
  int saved = 0;
  int recovered = 0;
  for (const RecordingEvent& event : all) {
    if (event.kind == RecordingEvent::Kind::started) ++startedCount[event.id];
    if (event.kind == RecordingEvent::Kind::saved) {
      ++saved;
      // Checked as the events are replayed in order, so a count of 1 shows that the start came
      // once and before the save, not merely at some point.
      EXPECT_EQ(startedCount[event.movie->id], 1);
    }
    if (event.kind == RecordingEvent::Kind::recovered) ++recovered;
  }
  // Three producers with 50 videos each make 150 saved events, and producer 0 makes the 50
  // recovered ones.
  EXPECT_EQ(saved, (producers - 1) * perProducer);
  EXPECT_EQ(recovered, perProducer);
  // Also covers identities of producer 0 that were announced but then saved as recovered, which
  // have no saved event to check them by.
  for (const auto& [id, count] : startedCount) EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace quorvel
