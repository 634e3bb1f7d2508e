// The quit sequence of the joins, with short patiences: what it finishes, in which order, and when the
// application may end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CaptureBar/Doubles/CountingWakefulness.h"
#include "CaptureBar/Doubles/FakeSeriesCapturer.h"
#include "CaptureBar/Doubles/FixedFreeSpace.h"
#include "CaptureBar/Doubles/InMemorySeriesSettings.h"
#include "CaptureBar/Doubles/ManualCountdownClock.h"
#include "CaptureBar/Doubles/ManualSeriesInterruptions.h"
#include "CaptureBar/Shots/FixedShotsFolder.h"
#include "ProductServices/Composition/ProductJoins.h"
#include "ProductServices/LibraryRuntime/LibraryEnvironment.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "RecorderDoubles.h"
#include "Understanding/Doubles/FakeSpeechAssets.h"

namespace quorvel {
namespace {

// Runs the quit sequence of ProductJoins on executors that are turned by hand, so a test decides
// when waiting work goes on. A test makes the joins, sets the markup and export steps it needs,
// starts a series or a held recording, and calls finishBeforeQuitting. False means that everything
// was done inside the call and the callback is dropped. True means that the application has to
// wait: the callback comes later or, when unsaved markup holds the quit, not for that request. The
// steps append their names to one shared list, and the tests compare its order.
const ProductIdentity quitIdentity{"Quit App", "org.example.quit"};

// The joins are a local of each test body, so they are gone before TearDown ends the recorder, and
// the members go after that, in reverse order of declaration.
class QuitSequenceTest : public ::testing::Test {
 protected:
  void TearDown() override { recorder.end(); }

  // Without a series the factory stays an empty function, and series() then gives null, which
  // settle() checks for.
  std::unique_ptr<ProductJoins> makeJoins(bool withSeries) {
    ProductJoins::SeriesParts parts;
    if (withSeries) {
      // Runs when the joins ask for their series, with the sink they want it to report to. It
      // reads members of the fixture, which outlives the joins.
      parts = [this](std::shared_ptr<SeriesSink> sink) {
        return SeriesModel::make(main, {.capturer = capturer,
                                        .folderLocation = std::make_shared<FixedShotsFolder>(folder / "Shots"),
                                        .identity = quitIdentity,
                                        .freeSpace = std::make_shared<FixedFreeSpace>(std::nullopt),
                                        .interruptions = std::make_shared<ManualSeriesInterruptions>(),
                                        .wakefulness = std::make_shared<CountingWakefulness>(),
                                        .settings = std::make_shared<InMemorySeriesSettings>(true),
                                        .sink = std::move(sink),
                                        .tagger = nullptr,
                                        .clock = std::make_shared<ManualCountdownClock>(),
                                        .now = [] { return std::chrono::system_clock::now(); }});
      };
    }
    // The three short bounds let a step that can't finish be given up quickly. The two of an hour
    // can't run out during a test, so a wait on them ends through the work itself and not through
    // a deadline.
    return std::make_unique<ProductJoins>(
        main, pool, library, recorder.recorder, [this] { steps.push_back("promise"); }, std::move(parts),
        ProductJoins::Patience{0.05, 0.05, 0.05, std::chrono::hours(1), std::chrono::hours(1)});
  }

  // Work on main can hand more to the series' queue, and that queue can post back to main. The
  // empty sync waits for what the queue already holds, and the loop repeats until a round leaves
  // main with nothing pending. The pool is not run here.
  void settle(ProductJoins& joins) {
    do {
      main.runUntilIdle();
      if (joins.series()) joins.series()->queue().sync([] {});
    } while (main.pendingCount() > 0);
  }

  // Comes before the library, whose initializer takes its path.
  testing::TemporaryFolder folder;
  LibraryServices library{quitIdentity,
                          LibraryEnvironment::scratch(
                              quitIdentity, folder.path(), [] { return LibraryEnvironment::Recognisers{}; },
                              std::make_shared<FakeSpeechAssets>())};
  std::shared_ptr<LibraryRuntime> runtime = library.runtime;
  // Comes before the capturer and the recorder doubles, which are constructed on it.
  ManualExecutor main;
  // Never run: what is handed in stays queued.
  ManualExecutor pool;
  std::shared_ptr<FakeSeriesCapturer> capturer = std::make_shared<FakeSeriesCapturer>(main);
  testing::RecorderDoubles recorder{main};
  std::vector<std::string> steps;
};

TEST_F(QuitSequenceTest, WithNothingRunningEverythingFinishesBeforeTheAnswerAndThenIsNeverCalled) {
  const auto joins = makeJoins(false);
  int thens = 0;
  // The settle() further down gives a callback posted by mistake its turn, so the count of 0 holds
  // for later turns too and not just for this call.
  EXPECT_FALSE(joins->finishBeforeQuitting([&thens] { ++thens; }));
  EXPECT_THAT(steps, ::testing::ElementsAre("promise"));
  settle(*joins);
  EXPECT_EQ(thens, 0);
  EXPECT_FALSE(runtime->isBuilt()) << "stopping a library never opened builds nothing";
  EXPECT_FALSE(recorder.recorder->isBuilt()) << "asking the recorder builds nothing";
  EXPECT_EQ(joins->captureActivity()(), CaptureActivity::idle);

  EXPECT_FALSE(joins->finishBeforeQuitting([&thens] { ++thens; }));
  EXPECT_THAT(steps, ::testing::ElementsAre("promise", "promise")) << "a second request runs every step again";
}

TEST_F(QuitSequenceTest, AStuckHandInIsGivenUpAtItsBoundWithOneLineBeforeThePromise) {
  const auto joins = makeJoins(false);
  // Captures from before the hand-in starts, so the exact match below also rules out any other
  // line the hand-in might log under that name.
  const QuorvelCore::LogCapture log;
  spawn(main, joins->handIn()->shotSaved({folder / "Shot.png", std::chrono::system_clock::now()}));
  main.runUntilIdle();

  // The wait for the hand-in happens inside this call and ends at its short bound. That is why the
  // answer is false and both the log line and the promise are there without another run of main.
  EXPECT_FALSE(joins->finishBeforeQuitting([] {}));
  EXPECT_THAT(log.messages("ProductServices"),
              ::testing::ElementsAre("a saved file was not with the library when the app quit"));
  EXPECT_THAT(steps, ::testing::ElementsAre("promise"));
}

TEST_F(QuitSequenceTest, ARunningSeriesIsStoppedFirstAndThenComesOnceAfterTheSteps) {
  const auto joins = makeJoins(true);
  spawn(main, [&joins] { return joins->series()->launch({WindowTarget{WindowID{7}}, SeriesInterval::threeSeconds}); });
  settle(*joins);
  ASSERT_TRUE(joins->series()->isRunning());
  EXPECT_EQ(joins->captureActivity()(), CaptureActivity::series);

  // A copy of the steps as the callback finds them. Looking at the list only at the end could not
  // tell whether the promise came before or after the callback.
  std::vector<std::string> atThen;
  int thens = 0;
  EXPECT_TRUE(joins->finishBeforeQuitting([&] {
    ++thens;
    atThen = steps;
  }));
  // Main has not run since the request, so the series has had no turn in which to stop.
  EXPECT_TRUE(steps.empty()) << "the steps wait for the series";
  settle(*joins);

  EXPECT_EQ(thens, 1);
  EXPECT_THAT(atThen, ::testing::ElementsAre("promise"));
  EXPECT_FALSE(joins->series()->isRunning());
  EXPECT_EQ(joins->captureActivity()(), CaptureActivity::idle);
}

TEST_F(QuitSequenceTest, MarkupIsStoredFirstWithoutWaitingForARunningSeries) {
  const auto joins = makeJoins(true);
  joins->setSaveMarkup([this](QuitSource) {
    steps.push_back("markup");
    return true;
  });
  spawn(main, [&joins] { return joins->series()->launch({WindowTarget{WindowID{7}}, SeriesInterval::threeSeconds}); });
  settle(*joins);
  ASSERT_TRUE(joins->series()->isRunning());

  EXPECT_TRUE(joins->finishBeforeQuitting([] {}));
  // The markup step has already run inside the call, while the promise has to wait until main runs
  // and the series has stopped.
  EXPECT_THAT(steps, ::testing::ElementsAre("markup"));
  settle(*joins);
  EXPECT_THAT(steps, ::testing::ElementsAre("markup", "promise"));
}

// The person is asked about markup that could not be stored; the next quit runs the sequence again.
TEST_F(QuitSequenceTest, MarkupThatCouldNotBeStoredHoldsTheQuitWithNothingElseDone) {
  const auto joins = makeJoins(true);
  bool stores = false;
  // The step reads the flag by reference each time it is called, so the test can change the answer
  // between two requests on the same joins.
  joins->setSaveMarkup([&](QuitSource source) {
    EXPECT_EQ(source, QuitSource::interface);
    steps.push_back("markup");
    return stores;
  });
  joins->setStopExport([this](double) { steps.push_back("export"); });
  spawn(main, [&joins] { return joins->series()->launch({WindowTarget{WindowID{7}}, SeriesInterval::threeSeconds}); });
  settle(*joins);

  int thens = 0;
  // True although no wait has begun: the application must stay open. The callback of this request
  // is dropped, so a later quit has to bring its own.
  EXPECT_TRUE(joins->finishBeforeQuitting([&thens] { ++thens; }));
  settle(*joins);
  EXPECT_THAT(steps, ::testing::ElementsAre("markup"));
  EXPECT_EQ(thens, 0);
  EXPECT_TRUE(joins->series()->isRunning());

  stores = true;
  EXPECT_TRUE(joins->finishBeforeQuitting([&thens] { ++thens; }));
  settle(*joins);
  // The first request added only "markup"; the second added "markup", "export" and "promise". The
  // count of 1 below belongs to the second request alone.
  EXPECT_THAT(steps, ::testing::ElementsAre("markup", "markup", "export", "promise"));
  EXPECT_EQ(thens, 1);
}

// Nobody answers a quit signal: the markup step is told so, and whatever it answers, the rest follows.
TEST_F(QuitSequenceTest, AQuitSignalGoesOnPastMarkupThatCouldNotBeStored) {
  const auto joins = makeJoins(true);
  std::vector<QuitSource> asked;
  joins->setSaveMarkup([&](QuitSource source) {
    asked.push_back(source);
    steps.push_back("markup");
    return false;
  });
  joins->setStopExport([this](double) { steps.push_back("export"); });
  spawn(main, [&joins] { return joins->series()->launch({WindowTarget{WindowID{7}}, SeriesInterval::threeSeconds}); });
  settle(*joins);

  int thens = 0;
  // With the same refusal from the markup step, a quit from the interface would stop here. The
  // source alone makes the sequence go on.
  EXPECT_TRUE(joins->finishBeforeQuitting([&thens] { ++thens; }, QuitSource::signal));
  settle(*joins);
  EXPECT_THAT(asked, ::testing::ElementsAre(QuitSource::signal));
  EXPECT_THAT(steps, ::testing::ElementsAre("markup", "export", "promise"));
  EXPECT_EQ(thens, 1);
  EXPECT_FALSE(joins->series()->isRunning());
}

TEST_F(QuitSequenceTest, AnExportIsStoppedAfterTheMarkupWithThreeSecondsBeforeTheSeriesIsAsked) {
  const auto joins = makeJoins(true);
  joins->setSaveMarkup([this](QuitSource) {
    steps.push_back("markup");
    return true;
  });
  // The cast cuts off the fraction, so 3.0 seconds is noted as "export 3".
  joins->setStopExport([this](double seconds) { steps.push_back("export " + std::to_string(int(seconds))); });
  spawn(main, [&joins] { return joins->series()->launch({WindowTarget{WindowID{7}}, SeriesInterval::threeSeconds}); });
  settle(*joins);

  EXPECT_TRUE(joins->finishBeforeQuitting([] {}));
  // Both steps are done before main runs again, so the export does not wait for the series to
  // stop.
  EXPECT_THAT(steps, ::testing::ElementsAre("markup", "export 3"));
  settle(*joins);
  EXPECT_THAT(steps, ::testing::ElementsAre("markup", "export 3", "promise"));
}

// What the hand-in holds shows at quit, which gives up on it with one line.
TEST_F(QuitSequenceTest, AnExportedGIFIsHandedToTheLibraryAndAMovieIsNot) {
  const auto joins = makeJoins(false);
  ExportedFile movie;
  movie.url = folder / "Talk.mp4";
  movie.kind = ExportKind{ExportMovieOptions{}};
  // False means that there is nothing to hand in, so the quit below has nothing to give up on and
  // logs no line.
  EXPECT_FALSE(joins->exported(movie));
  main.runUntilIdle();
  {
    // The inner scope ends this capture before the one for the GIF begins, so the two quits are
    // judged apart.
    const QuorvelCore::LogCapture log;
    joins->finishBeforeQuitting([] {});
    EXPECT_THAT(log.messages("ProductServices"), ::testing::IsEmpty());
  }

  ExportedFile gif;
  gif.url = folder / "GIF.gif";
  gif.kind = ExportKind{ExportGIFOptions{}};
  // The pool never runs, so this hand-in can't finish. The line logged by the next quit is
  // therefore the sign that it was begun.
  EXPECT_TRUE(joins->exported(gif));
  main.runUntilIdle();
  const QuorvelCore::LogCapture log;
  joins->finishBeforeQuitting([] {});
  EXPECT_THAT(log.messages("ProductServices"),
              ::testing::ElementsAre("a saved file was not with the library when the app quit"));
}

TEST_F(QuitSequenceTest, ARecordingBeingFinishedHoldsTheStepsUntilTheEngineStopsAndThenComesOnce) {
  const auto joins = makeJoins(false);
  recorder.startHeldRecording();
  EXPECT_EQ(joins->captureActivity()(), CaptureActivity::recording);

  std::vector<std::string> atThen;
  int thens = 0;
  EXPECT_TRUE(joins->finishBeforeQuitting([&] {
    ++thens;
    atThen = steps;
  }));
  // Settling can't end this wait, because the engine holds the start until the test releases it.
  settle(*joins);
  EXPECT_TRUE(steps.empty()) << "the steps wait for the recording";
  EXPECT_EQ(thens, 0);

  recorder.engine->releaseStart(false);
  settle(*joins);
  EXPECT_EQ(thens, 1);
  EXPECT_THAT(atThen, ::testing::ElementsAre("promise"));
}

TEST_F(QuitSequenceTest, ASeriesIsStoppedBeforeTheRecordingIsAskedAndThenComesOnlyOnce) {
  const auto joins = makeJoins(true);
  spawn(main, [&joins] { return joins->series()->launch({WindowTarget{WindowID{7}}, SeriesInterval::threeSeconds}); });
  settle(*joins);
  recorder.startHeldRecording();
  ASSERT_TRUE(joins->series()->isRunning());

  int thens = 0;
  EXPECT_TRUE(joins->finishBeforeQuitting([&thens] { ++thens; }));
  // One settle is enough to stop the series, but the held recording still keeps back the steps and
  // the callback. The series therefore does not wait for the recording.
  settle(*joins);
  EXPECT_FALSE(joins->series()->isRunning());
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(thens, 0);

  recorder.engine->releaseStart(false);
  settle(*joins);
  // The quit waited for two things, the series and then the recording, yet it answers once.
  EXPECT_EQ(thens, 1);
  EXPECT_THAT(steps, ::testing::ElementsAre("promise"));
}

TEST_F(QuitSequenceTest, ConnectingTwiceFollowsTheRecorderOnce) {
  const auto joins = makeJoins(false);
  EXPECT_FALSE(joins->isConnected());
  joins->connect();
  joins->connect();
  EXPECT_TRUE(joins->isConnected());
  // A second connect that subscribed again would make this 2.
  EXPECT_EQ(recorder.recorder->feed()->listenerCount(), 1U);
}

}  // namespace
}  // namespace quorvel
