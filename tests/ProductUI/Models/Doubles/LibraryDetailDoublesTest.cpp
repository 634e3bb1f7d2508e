/*
 * Drives doubles for playback, item texts and text saving on a manual executor, and checks what
 * they send, answer and record. Playback events go from the double through an AsyncStream to a
 * Listener, whose coroutine appends them to a shared vector. Asking the Listener what it received
 * first runs the executor and then empties the vector, so each check sees only the events since
 * the one before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ProductUI/Models/Doubles/FakeLibraryItemTexts.h"
#include "ProductUI/Models/Doubles/FakeLibraryPlayback.h"
#include "ProductUI/Models/Doubles/FakeLibraryTextSaver.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace {

using Event = LibraryPlaybackEvent;
using Call = FakeLibraryPlayback::Call;

// Takes the events a stream holds by now.
class Listener {
 public:
  Listener(ManualExecutor& main, AsyncStream<Event> stream) : main_(main) {
    // The member initializer has already made the vector by the time this body runs, so the
    // coroutine gets a valid pointer.
    spawn(main, take(std::move(stream), received_));
  }

  std::vector<Event> received() {
    main_.runUntilIdle();
    return std::exchange(*received_, {});
  }

 private:
  // Static, and sharing ownership of the vector, so the coroutine never touches the Listener. It
  // can still be waiting after a test's local Listener is gone, until TearDown finishes the
  // playback.
  static Task<void> take(AsyncStream<Event> stream, std::shared_ptr<std::vector<Event>> into) {
    while (true) {
      const std::optional<Event> event = co_await stream.next();
      if (!event) co_return;
      into->push_back(*event);
    }
  }

  ManualExecutor& main_;
  std::shared_ptr<std::vector<Event>> received_ = std::make_shared<std::vector<Event>>();
};

class FakeLibraryPlaybackTest : public ::testing::Test {
 protected:
  // No listener waits on the double once the test is over.
  void TearDown() override {
    // One test resets the pointer itself, so it can be null here.
    if (playback) playback->finish();
    main.runUntilIdle();
  }

  ManualExecutor main;
  std::shared_ptr<FakeLibraryPlayback> playback = FakeLibraryPlayback::make(main, 60, true);
};

TEST_F(FakeLibraryPlaybackTest, SendsWhatAPlayerSends) {
  Listener early(main, playback->events());
  EXPECT_TRUE(early.received().empty());
  playback->play();
  // Playing before a movie is loaded sends nothing, though the call is still recorded and is the
  // first one checked at the end.
  EXPECT_TRUE(early.received().empty());
  playback->load("/movies/a.mov");
  Listener late(main, playback->events());
  // A stream opened after the load still starts with the ready event.
  EXPECT_EQ(late.received(), std::vector<Event>{Event::ready(60)});
  EXPECT_EQ(early.received(), std::vector<Event>{Event::ready(60)});

  struct Step {
    std::function<void()> act;
    std::vector<Event> sent;
  };
  // The steps share one playback, so their order matters. Advancing while paused sends nothing,
  // and seeks are held within 0 to 60, so -3 gives 0 and 70 gives 60. A second play is silent.
  // Advancing to 75 sends 75 as given, neither added to 60 nor capped, and reaching the end sends
  // 60 before the stop.
  const std::vector<Step> steps{
      {[&] { playback->advance(5); }, {}},
      {[&] { playback->seek(-3); }, {Event::time(0)}},
      {[&] { playback->seek(70); }, {Event::time(60)}},
      {[&] { playback->play(); }, {Event::playing(true)}},
      {[&] { playback->play(); }, {}},
      {[&] { playback->advance(75); }, {Event::time(75)}},
      {[&] { playback->reachEnd(); }, {Event::time(60), Event::playing(false)}},
      {[&] { playback->pause(); }, {}},
      {[&] { playback->play(); }, {Event::playing(true)}},
      {[&] { playback->load("/movies/b.mov"); }, {Event::ready(60)}},
      {[&] { playback->unload(); }, {}},
      {[&] { playback->play(); }, {}},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].act();
    EXPECT_EQ(late.received(), steps[i].sent) << "step " << i;
  }
  // The seeks are kept as asked, before they are held within the length.
  EXPECT_EQ(playback->seeks(), (std::vector<double>{-3, 70}));
  EXPECT_EQ(playback->calls().front(), Call::of(Call::Kind::play));
  EXPECT_EQ(playback->time(), 0);
  EXPECT_FALSE(playback->isPlaying());
}

TEST_F(FakeLibraryPlaybackTest, AFailingMovieRecordsCallsAndDoesNothing) {
  playback->plays = false;
  Listener listener(main, playback->events());
  playback->load("/movies/a.mov");
  playback->seek(3);
  playback->play();
  EXPECT_EQ(listener.received(), std::vector<Event>{Event::failed()});
  EXPECT_EQ(playback->calls().size(), 3U);
  EXPECT_FALSE(playback->isPlaying());
}

TEST_F(FakeLibraryPlaybackTest, ForgetsAListenerOnceItsStreamEnds) {
  {
    AsyncStream<Event> dropped = playback->events();
    EXPECT_EQ(playback->listenerCount(), 1U);
  }
  main.runUntilIdle();
  EXPECT_EQ(playback->listenerCount(), 0U);
  AsyncStream<Event> outliving = playback->events();
  // Destroys the double while a stream from it is still open; the test passes if the executor then
  // runs through without trouble.
  playback.reset();
  main.runUntilIdle();
}

TEST(LibraryDetailDoubles, TextsAndSaverRecordWhatTheyWereAsked) {
  ManualExecutor main;
  FakeLibraryItemTexts texts;
  Uuid::Bytes bytes{};
  bytes[15] = 7;
  const Uuid held(bytes);
  texts.set(LibraryItemTexts{}, held);
  texts.set(std::nullopt, held);
  // Starts with a value, so the nullopt checked below can only come from the coroutine's
  // assignment.
  std::optional<LibraryItemTexts> answer = LibraryItemTexts{};
  spawn(main, [&]() -> Task<void> { answer = co_await texts.texts(held); });
  main.runUntilIdle();
  EXPECT_EQ(answer, std::nullopt);
  EXPECT_EQ(texts.requests(), std::vector<Uuid>{held});

  FakeLibraryTextSaver saver(main, LibraryTextSaveOutcome::cancelled);
  std::optional<LibraryTextSaveOutcome> outcome;
  spawn(main, [&]() -> Task<void> { outcome = co_await saver.save("text", "name"); });
  main.runUntilIdle();
  EXPECT_EQ(outcome, LibraryTextSaveOutcome::cancelled);
  // A cancelled save reports its outcome but records no saved text.
  EXPECT_TRUE(saver.saved().empty());
}

}  // namespace
}  // namespace quorvel
