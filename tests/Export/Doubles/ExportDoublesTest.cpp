/*
 * These tests pin down how the export fakes behave, since other tests lean on them. The fake
 * exporter answers estimates, opens sources and runs exports from a script, and can hold each kind
 * of call until it is released or cancelled. Helpers spawn the tasks on a manual executor and
 * collect progress and outcomes as it runs. The destination and player fakes are checked for what
 * they record and when they answer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "Export/Doubles/FakeExportDestination.h"
#include "Export/Doubles/FakeExportPlayer.h"
#include "Export/Doubles/FakeExporter.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

const ExportKind doublesGIFKind{ExportGIFOptions{ExportGIFWidth::w480, ExportGIFFrameRate::fps10}};
const ExportKind doublesMovieKind{ExportMovieOptions{}};

class ExportDoublesTest : public ::testing::Test {
 protected:
  // Runs the task, then reads its value through a second task, because a value can only be
  // awaited. The result is empty if the task is still waiting once the executor is idle.
  template <class T>
  std::optional<T> result(Task<T> task) {
    auto handle = spawn(main, std::move(task));
    main.runUntilIdle();
    std::optional<T> value;
    auto read = spawn(main, [&]() -> Task<void> { value = co_await handle.value(); });
    main.runUntilIdle();
    return value;
  }

  // Every progress fraction of a job and its outcome, once the executor has run.
  struct Finished {
    std::vector<double> fractions;
    std::optional<ExportOutcome> outcome;
  };
  // Returns at once with a record that fills up while the executor runs. The coroutine holds its
  // own copies of job and finished, so it can go on after this call has returned. The outcome is
  // read after the progress stream has ended.
  std::shared_ptr<Finished> follow(ExportJob job) {
    auto finished = std::make_shared<Finished>();
    spawn(main, [job, finished]() -> Task<void> {
      for (;;) {
        const std::optional<ExportProgress> progress = co_await job.progress().next();
        if (!progress) break;
        finished->fractions.push_back(progress->fraction);
      }
      finished->outcome = co_await job.outcome();
    });
    return finished;
  }

  ManualExecutor main;
  // Declared after main, which it is built with.
  FakeExporter exporter{FakeExporter::sampleSource(), 7'000, {0.25}, main};
};

TEST_F(ExportDoublesTest, EstimatesGIFsOnly) {
  const auto gif = result(exporter.estimate(ExportRequest{{}, std::nullopt, doublesGIFKind, {}, {}, std::nullopt}));
  // The outer optional says that the call finished, the next layer that it did not fail. The
  // innermost may still be empty, which is the answer for a movie: no error, but no estimate. Both
  // requests are recorded.
  ASSERT_TRUE(gif && *gif);
  EXPECT_EQ(**gif, (ExportEstimate{7'000, 30, 30}));
  const auto movie = result(exporter.estimate(ExportRequest{{}, std::nullopt, doublesMovieKind, {}, {}, std::nullopt}));
  ASSERT_TRUE(movie && *movie);
  EXPECT_EQ(**movie, std::nullopt);
  EXPECT_EQ(exporter.estimateRequests().size(), 2u);

  struct Case {
    std::int64_t frames;
    ExportEstimate estimate;
  };
  // At 30 frames a second, 90 frames last 3 seconds and give 30 GIF frames at 10 a second; 900
  // give 300, while the last figure stops at 200. Five frames come to 1.67 and are cut to 1.
  for (const Case& c : std::vector<Case>{{5, {1, 1, 1}}, {90, {1, 30, 30}}, {900, {1, 300, 200}}}) {
    FakeExporter sized(ExportSource("/r.mov", {64, 64}, ExportFrames::regular(c.frames, 30), 30, false, false), 1, {},
                       main);
    const auto answer = result(sized.estimate(ExportRequest{{}, std::nullopt, doublesGIFKind, {}, {}, std::nullopt}));
    ASSERT_TRUE(answer && *answer && **answer);
    EXPECT_EQ(***answer, c.estimate) << c.frames;
  }
}

TEST_F(ExportDoublesTest, AHeldExportYieldsItsStepsThenWaits) {
  // The first flag holds exports. The scripted step 0.25 comes through before the wait, and the
  // final 1.0 only after the release.
  exporter.hold(true, false, false);
  const auto finished = follow(
      exporter.exportRecording(ExportRequest{"/r.mov", std::nullopt, doublesGIFKind, "/GIFs", "Clip", std::nullopt}));
  main.runUntilIdle();
  EXPECT_EQ(finished->fractions, std::vector<double>{0.25});
  EXPECT_EQ(exporter.waitingCount(), 1u);
  exporter.release();
  main.runUntilIdle();
  EXPECT_EQ(finished->fractions, (std::vector<double>{0.25, 1.0}));
  ASSERT_TRUE(finished->outcome && *finished->outcome);
  EXPECT_EQ((*finished->outcome)->url, "/GIFs/Clip.gif");
  EXPECT_EQ((*finished->outcome)->bytes, 1'000'000);
  EXPECT_EQ((*finished->outcome)->workSeconds, 0.5);
}

TEST_F(ExportDoublesTest, AScriptedFailureEndsWithoutTheLastStep) {
  exporter.setOutcome(unexpected(ExportError::failed(5)));
  // An empty request will do, because the scripted failure decides the outcome.
  const auto finished = follow(exporter.exportRecording({}));
  main.runUntilIdle();
  EXPECT_EQ(finished->fractions, std::vector<double>{0.25});
  EXPECT_EQ(finished->outcome, ExportOutcome(unexpected(ExportError::failed(5))));
}

TEST_F(ExportDoublesTest, CancellingAHeldCallLetsItGoAtOnce) {
  // All three kinds of call are held, one of each, so the waiting count starts at 3. Cancelling
  // two of them brings it to 1 without a release.
  exporter.hold(true, true, true);
  const auto finished = follow(exporter.exportRecording({}));
  auto estimating =
      spawn(main, exporter.estimate(ExportRequest{{}, std::nullopt, doublesGIFKind, {}, {}, std::nullopt}));
  auto opening = spawn(main, exporter.source("/r.mov"));
  main.runUntilIdle();
  EXPECT_EQ(exporter.waitingCount(), 3u);
  estimating.cancel();
  opening.cancel();
  main.runUntilIdle();
  EXPECT_EQ(exporter.waitingCount(), 1u);
  std::optional<FakeExporter::EstimateAnswer> estimate;
  std::optional<Expected<ExportSource, ExportError>> source;
  auto read = spawn(main, [&]() -> Task<void> {
    estimate = co_await estimating.value();
    source = co_await opening.value();
  });
  main.runUntilIdle();
  // The cancelled estimate reports the cancellation as its error, whereas the cancelled opening
  // still delivers the source.
  EXPECT_EQ(estimate, FakeExporter::EstimateAnswer(unexpected(ExportError::of(ExportError::Kind::cancelled))));
  ASSERT_TRUE(source && *source);
  EXPECT_EQ(**source, FakeExporter::sampleSource()) << "opening does not look at cancellation";

  // Set while the export is already waiting, so it comes too late to change that export's result.
  exporter.setOutcome(FakeExporter::file({}, FakeExporter::sampleSource()));
  exporter.release();
  exporter.release();
  main.runUntilIdle();
  EXPECT_EQ(exporter.waitingCount(), 0u);
  ASSERT_TRUE(finished->outcome && *finished->outcome) << "the outcome counts as it stood at the start";
}

TEST_F(ExportDoublesTest, FileNamesTheRequestsKindAndKeptStretch) {
  const ExportSource& source = FakeExporter::sampleSource();
  // The trim keeps second 1 to second 2, so the file lasts 1.0 second and has 30 frames. The
  // extension comes from the kind, mp4 or gif, and is added to folder and base name.
  const ExportRequest movie{"/r.mov", ExportTrim{{1, 1}, {2, 1}}, doublesMovieKind, "/Movies", "Talk", std::nullopt};
  const ExportedFile file = FakeExporter::file(movie, source);
  EXPECT_EQ(file.url, "/Movies/Talk.mp4");
  EXPECT_EQ(file.frameCount, 30);
  EXPECT_DOUBLE_EQ(file.duration, 1.0);
  EXPECT_EQ(file.pixelSize, (ExportPixelSize{1920, 1080}));
  const ExportRequest gif{"/r.mov", std::nullopt, doublesGIFKind, "/GIFs", "Clip", std::nullopt};
  // Without a trim the whole source counts, at the GIF's 10 frames a second; this is the same 30
  // that the estimate gives.
  EXPECT_EQ(FakeExporter::file(gif, source).frameCount, 30);
  EXPECT_EQ(FakeExporter::file(gif, source).url, "/GIFs/Clip.gif");
}

TEST_F(ExportDoublesTest, DestinationAnswersWhatItHoldsAtRelease) {
  FakeExportDestination destination(std::nullopt);
  destination.holds = true;
  auto asking = spawn(main, destination.chooseMovieDestination("Notes"));
  main.runUntilIdle();
  // Changed while the question is held: the answer is read at the release, whereas the suggested
  // name was recorded when the question was asked.
  destination.answer = ExportDestination{"/Movies", "Later", std::nullopt};
  destination.release();
  std::optional<std::optional<ExportDestination>> answer;
  auto read = spawn(main, [&]() -> Task<void> { answer = co_await asking.value(); });
  main.runUntilIdle();
  ASSERT_TRUE(answer && *answer);
  EXPECT_EQ((*answer)->baseName, "Later");
  EXPECT_EQ(destination.suggestedNames(), std::vector<std::string>{"Notes"});
}

TEST_F(ExportDoublesTest, PlayerRemembersTheLastShownTime) {
  FakeExportPlayer player;
  EXPECT_EQ(player.shown(), std::nullopt);
  player.show({1, 1});
  // Playing a range in between does not stop the later show from setting the remembered time.
  player.play({0, 1}, {3, 1});
  player.show({2, 1});
  EXPECT_EQ(player.shown(), ExportTime(2, 1));
  std::vector<ExportPlaybackEvent> events;
  player.onEvent = [&](const ExportPlaybackEvent& event) { events.push_back(event); };
  // The handler is called before send returns, so no executor is needed.
  player.send(ExportPlaybackEvent::failed());
  EXPECT_EQ(events, std::vector<ExportPlaybackEvent>{ExportPlaybackEvent::failed()});
}

}  // namespace
}  // namespace quorvel
