// The catalog on a manual main executor and a manual clock, over sound-server objects in memory:
// when lists are read and delivered, how observations end, and name lookup.
#include <gtest/gtest.h>

#include "AudioHardware/Doubles/InMemoryAudioHardware.h"
#include "CaptureBar/Doubles/ManualCountdownClock.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "SourceCatalog/AudioSourceCatalog.h"
#include "SourceCatalog/Doubles/FakeProcessInfoProvider.h"
#include "Support/Eventually.h"

namespace quorvel {
namespace {

// Values and notifications both use this one scope and element, so a notification reaches the
// listener on the property that was set.
constexpr AudioObjectPropertyAddress catalogAddress(std::uint32_t selector) {
  return {selector, AudioObjects::globalScope, AudioObjects::mainElement};
}

// Shared by the collecting task, which fills it, and the test, which reads it between drains.
struct Delivered {
  std::vector<AudioSourceCatalog::Sources> lists;
  bool ended = false;
};

// Takes both parameters by value because a coroutine outlives the call that starts it: references
// would dangle once observe() returns. ended is set only after the stream gives nullopt, so it
// tells a closed stream from one that is merely quiet.
Task<void> collectLists(AsyncStream<AudioSourceCatalog::Sources> stream, std::shared_ptr<Delivered> into) {
  for (;;) {
    std::optional<AudioSourceCatalog::Sources> next = co_await stream.next();
    if (!next) break;
    into->lists.push_back(std::move(*next));
  }
  into->ended = true;
}

// Starts with two silent processes, objects 10 and 11. Time passes only through the manual clock,
// so a debounced read waits until a test advances it.
class AudioSourceCatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setProcess(10, 100, false);
    setProcess(11, 101, false);
    setProcessList({10, 11});
  }
  // Stopping ends the observation's stream and cancels its pending list; the main executor runs the
  // consumers and reads that this resumes before the fixture takes it down.
  void TearDown() override {
    catalog_->stopObserving();
    main_.runUntilIdle();
  }

  // Running and running output move together while input stays 0, so one flag makes a process play
  // or fall silent. Changing the values tells nobody; a test must call notify() afterwards for the
  // catalog to look.
  void setProcess(AudioObjectID id, std::int32_t pid, bool output) {
    hardware_.setValue(id, catalogAddress(AudioProperty::processPID), pid);
    hardware_.setText(id, catalogAddress(AudioProperty::processBundleID), std::nullopt);
    hardware_.setValue(id, catalogAddress(AudioProperty::processIsRunning), std::uint32_t{output});
    hardware_.setValue(id, catalogAddress(AudioProperty::processIsRunningInput), std::uint32_t{0});
    hardware_.setValue(id, catalogAddress(AudioProperty::processIsRunningOutput), std::uint32_t{output});
  }
  void setProcessList(const std::vector<AudioObjectID>& ids) {
    hardware_.setArray(AudioObjects::systemObject, catalogAddress(AudioProperty::processObjectList), ids);
  }
  void notify(AudioObjectID object, std::uint32_t selector, int times = 1) {
    for (int index = 0; index < times; ++index) hardware_.notify(object, {catalogAddress(selector)});
  }

  // Runs the main executor until `done` holds: listener calls hop over from the listeners' own threads.
  // False only when it never does: the catalog hangs.
  template <class Done>
  bool settle(Done done) {
    return testing::eventually([&] {
      main_.runUntilIdle();
      return done();
    });
  }

  // Uses EXPECT because gtest's ASSERT macros return without a value and cannot be used in a
  // function that returns one. The drain at the end lets the first list arrive before the test
  // looks.
  std::shared_ptr<Delivered> observe() {
    auto stream = catalog_->startObserving();
    EXPECT_TRUE(stream);
    auto delivered = std::make_shared<Delivered>();
    if (stream) spawn(main_, collectLists(std::move(*stream), delivered));
    main_.runUntilIdle();
    return delivered;
  }

  // Counts reads of the list through the provider, which also shows reads whose result was never
  // delivered.
  int reads() const { return provider_->calls().regularApplications; }

  // Hardware, executor and clock stand before the catalog because it holds pointers to them and
  // calls the clock through the lambda; they must be destroyed after it. Both executors given to
  // it are main_, so a single drain covers reading as well as delivery.
  InMemoryAudioHardware hardware_;
  ManualExecutor main_;
  ManualCountdownClock clock_;
  std::shared_ptr<FakeProcessInfoProvider> provider_ = std::make_shared<FakeProcessInfoProvider>();
  std::shared_ptr<AudioSourceCatalog> catalog_ = AudioSourceCatalog::make(
      provider_, {&hardware_, &main_, &main_, [this](double seconds) { return clock_.sleep(seconds); }});
};

TEST_F(AudioSourceCatalogTest, TheFirstListComesAtOnceThenABurstIsOneReadAfterTheQuietTime) {
  const auto delivered = observe();
  ASSERT_EQ(delivered->lists.size(), 1U);
  EXPECT_EQ(delivered->lists[0].size(), 2U);
  EXPECT_EQ(reads(), 1);

  setProcess(10, 100, true);
  notify(10, AudioProperty::processIsRunning, 10);
  // All ten notifications have asked for a wait, but only one sleeper is left: each new one
  // replaces the wait before it. Waiting for the tenth request matters, because a notification
  // that arrived after the advance would start another quiet time.
  ASSERT_TRUE(settle([&] { return clock_.requestedSleeps().size() == 10; }));
  EXPECT_EQ(clock_.sleeperCount(), 1U);
  EXPECT_EQ(reads(), 1);
  clock_.advance(AudioSourceCatalog::debounceInterval);
  ASSERT_TRUE(settle([&] { return delivered->lists.size() == 2; }));
  EXPECT_EQ(reads(), 2);
  EXPECT_TRUE(delivered->lists[1][0].isRunningOutput);

  // Nothing was changed before this notification, so the catalog reads again and finds an equal
  // list.
  notify(11, AudioProperty::processIsRunning);
  ASSERT_TRUE(settle([&] { return clock_.sleeperCount() == 1; }));
  clock_.advance(AudioSourceCatalog::debounceInterval);
  // Waits on the read count, since no third list will come to wait for.
  ASSERT_TRUE(settle([&] { return reads() == 3; }));
  EXPECT_EQ(delivered->lists.size(), 2U) << "an equal list is not delivered";
}

TEST_F(AudioSourceCatalogTest, NewProcessesGetTheirListenerAndGoneOnesLoseIt) {
  const auto delivered = observe();
  // One listener for the process list and one for each of the two processes. The same sum holds
  // after the swap below, where 11 goes and 12 comes, and it is checked while the new read is
  // still waiting.
  EXPECT_EQ(hardware_.listenerCount(), 3U);
  setProcess(12, 102, true);
  setProcessList({10, 12});
  notify(AudioObjects::systemObject, AudioProperty::processObjectList);
  ASSERT_TRUE(settle([&] { return clock_.sleeperCount() == 1; }));
  EXPECT_EQ(hardware_.listenerCount(), 3U);
  clock_.advance(AudioSourceCatalog::debounceInterval);
  ASSERT_TRUE(settle([&] { return delivered->lists.size() == 2; }));
  // The second source now stems from object 12, the newcomer, and not from 11.
  EXPECT_EQ(delivered->lists[1][1].memberObjectIDs, (std::vector<std::uint32_t>{12}));
}

TEST_F(AudioSourceCatalogTest, ASecondObservationEndsOnlyTheFirstStream) {
  const auto first = observe();
  const auto second = observe();
  EXPECT_TRUE(first->ended);
  EXPECT_EQ(second->lists.size(), 1U) << "the first list of an observation comes even if equal to the last";
  EXPECT_FALSE(second->ended);
  // The first observation's listeners are gone; if they had stayed, there would be 6.
  EXPECT_EQ(hardware_.listenerCount(), 3U);
  catalog_->stopObserving();
  // A second stop finds nothing to end and must do no harm.
  catalog_->stopObserving();
  main_.runUntilIdle();
  EXPECT_TRUE(second->ended);
  EXPECT_EQ(hardware_.listenerCount(), 0U);
}

TEST_F(AudioSourceCatalogTest, AFailedFirstReadEndsTheObservationAndALaterOneOnlyLogs) {
  hardware_.fail(InMemoryAudioHardware::Call::data, AudioObjects::systemObject, AudioProperty::processObjectList,
                 AudioStatusCode::notRunning, 2);
  // The scripted failure is used up by this observation, as the next observe() gets its list. A
  // failed first read leaves the consumer with an ended stream and no listener behind.
  const auto failed = observe();
  EXPECT_TRUE(failed->ended);
  EXPECT_TRUE(failed->lists.empty());
  EXPECT_EQ(hardware_.listenerCount(), 0U);

  const auto kept = observe();
  // This time a list has already been delivered. The failed read must leave the stream open and
  // the old list standing, so a passing error does not cut off the consumer.
  hardware_.fail(InMemoryAudioHardware::Call::data, AudioObjects::systemObject, AudioProperty::processObjectList,
                 AudioStatusCode::notRunning);
  notify(10, AudioProperty::processIsRunning);
  ASSERT_TRUE(settle([&] { return clock_.sleeperCount() == 1; }));
  clock_.advance(AudioSourceCatalog::debounceInterval);
  // A plain drain is enough, because the checks that follow expect no change.
  main_.runUntilIdle();
  EXPECT_FALSE(kept->ended);
  EXPECT_EQ(kept->lists.size(), 1U);
}

TEST_F(AudioSourceCatalogTest, AConsumerThatStopsEndsTheObservation) {
  auto stream = catalog_->startObserving();
  ASSERT_TRUE(stream);
  { const AsyncStream<AudioSourceCatalog::Sources> dropped = std::move(*stream); }
  // The stream was destroyed in the block above without a call to stopObserving(). The catalog
  // takes its listeners down on its own once the executor has run.
  main_.runUntilIdle();
  EXPECT_EQ(hardware_.listenerCount(), 0U);
}

// Matching goes in stages, and the first stage with a hit decides alone: the whole identifier,
// then the whole name, then a part of the name. Case does not count.
TEST(AudioSourceCatalogMatchTest, QueriesNameSourcesByIdentifierThenNameThenPartOfTheName) {
  const auto source = [](std::string id, std::string name, std::optional<std::string> bundleID) {
    return AudioSource{std::move(id), std::move(name), std::move(bundleID)};
  };
  const AudioSourceCatalog::Sources sources{
      source("a", "Music", "org.example.Player"), source("b", "org.example.player", std::nullopt),
      source("c", "Music Player", std::nullopt), source("d", "Radio", std::nullopt)};
  const auto ids = [&](std::string_view query) {
    std::vector<std::string> found;
    for (const auto& each : AudioSourceCatalog::match(query, sources)) found.push_back(each.id);
    return found;
  };
  // The space and the line break around the query are cut off. Source b has this text as its name,
  // but the identifier of a comes first and ends the search.
  EXPECT_EQ(ids(" ORG.example.PLAYER\n"), (std::vector<std::string>{"a"}));
  // Music Player also contains the word, but a whole name beats a part of one.
  EXPECT_EQ(ids("music"), (std::vector<std::string>{"a"}));
  // Source a is missing although its identifier contains the word: parts are looked for in names
  // only.
  EXPECT_EQ(ids("PLAY"), (std::vector<std::string>{"b", "c"}));
  // A blank query is empty after trimming. It must find nothing, although an empty text is a part
  // of every name.
  EXPECT_TRUE(ids(" \n\t").empty());
  EXPECT_TRUE(ids("jazz").empty());
}

// The kind chooses between the two generic icons, and a bundle ID overrides both by serving as the
// icon name itself.
TEST(AudioSourceCatalogIconTest, SourcesWithoutAnIdentifierGetAGenericIcon) {
  AudioSource source{"pid:5", "tool"};
  EXPECT_EQ(AudioSourceCatalog::icon(source), "application-x-executable");
  source.kind = AudioSourceKind::app;
  EXPECT_EQ(AudioSourceCatalog::icon(source), "application-default-icon");
  source.bundleID = "org.example.Player";
  EXPECT_EQ(AudioSourceCatalog::icon(source), "org.example.Player");
}

}  // namespace
}  // namespace quorvel
