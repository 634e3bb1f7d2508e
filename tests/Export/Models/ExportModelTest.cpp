/*
 * Takes the export model through choosing, exporting, done and failed, and checks which requests
 * reach the exporter on the way. Most tests run on the manual executor, so they can look at the
 * state right after a call and again once run() has let the work finish. Holding the exporter's
 * calls keeps an answer in flight while the model changes. The quit tests use a thread pool
 * instead, because the quit blocks its caller, and a job waiting for that same thread could not
 * end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

#include "Export/Models/ExportModel.h"
#include "Models/ExportModelFixture.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/HeldCalls.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

using testing::ExportModelFixture;
using testing::exportTestSource;

// The same 5'000 that the fixture gives its exporter, so both kinds of exporter estimate alike.
const ExportEstimate modelSampleEstimate{5'000, 30, 30};

// An exporter whose progress the test feeds one value at a time; the export ends when the test lets
// it, cancelled when it was asked to stop.
class SteppedExporter final : public Exporting {
 public:
  // Holds exports from the beginning, so each one waits until the test calls releaseAll on
  // `finish`. The executor is kept by reference and has to outlive this object.
  explicit SteppedExporter(Executor& executor) : executor_(executor) { finish.hold(); }

  Task<Expected<ExportSource, ExportError>> source(std::filesystem::path) override {
    co_return FakeExporter::sampleSource();
  }
  Task<Expected<std::optional<ExportEstimate>, ExportError>> estimate(ExportRequest) override {
    co_return modelSampleEstimate;
  }
  // Gives out the reading end of the progress in the job and keeps the writing end in `feed` for
  // the test. The run uses this object after it has waited, so the exporter must outlive its jobs.
  ExportJob exportRecording(ExportRequest request) override {
    auto [progress, made] = ExportJob::makeProgress();
    feed.emplace(made);
    auto run = [this, request, made]() -> Task<ExportOutcome> {
      // A cancel does not end this wait. It is looked at only after the release, which is what
      // makes this exporter stubborn in the quit test.
      co_await finish.pass();
      made.finish();
      if (isCancelled()) co_return unexpected(ExportError::of(ExportError::Kind::cancelled));
      co_return FakeExporter::file(request, FakeExporter::sampleSource());
    };
    // The lambda itself is handed over, not a task made by calling it, because a coroutine's
    // captures live in the lambda object and that has to last as long as the run.
    return ExportJob(std::move(progress), spawn(executor_, std::move(run)));
  }

  // Empty until an export is made, so a test has to start one before feeding progress.
  std::optional<ExportProgressStream::Continuation> feed;
  HeldCalls finish;

 private:
  Executor& executor_;
};

TEST_F(ExportModelFixture, AGIFModelEstimatesAtOnceAMovieModelNever) {
  const auto gif = makeModel(ExportFormat::gif);
  // The estimate is under way as soon as the model is made, before the executor has taken a turn.
  EXPECT_EQ(gif->estimate(), ExportSizeEstimate::estimating());
  run();
  EXPECT_EQ(gif->estimate(), ExportSizeEstimate::about(modelSampleEstimate));
  const auto requests = exporter->estimateRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].baseName, "");
  EXPECT_EQ(requests[0].folder, "/GIFs");
  EXPECT_EQ(requests[0].replaces, std::nullopt);
  EXPECT_EQ(requests[0].trim, std::nullopt);

  const auto movie = makeModel(ExportFormat::mp4);
  run();
  EXPECT_EQ(movie->estimate(), ExportSizeEstimate::none());
  // Both models share one exporter, so a count still at 1 shows that the movie model asked for
  // nothing.
  EXPECT_EQ(exporter->estimateRequests().size(), 1u);
}

TEST_F(ExportModelFixture, ChoicesFollowTheSourceSize) {
  using W = ExportGIFWidth;
  struct Case {
    std::int64_t width;
    W initial;
    std::vector<W> choices;
  };
  // A width is offered only if the source is at least that wide: 479 misses 480 by one pixel and
  // is left with 320. At 800 wider choices appear, but the first pick stays at 480.
  for (const Case& c : std::vector<Case>{{479, W::w320, {W::w320}},
                                         {480, W::w480, {W::w320, W::w480}},
                                         {800, W::w480, {W::w320, W::w480, W::w640, W::w800}}}) {
    const auto model = makeModel(ExportFormat::mp4, nullptr, exportTestSource(c.width, 300));
    EXPECT_EQ(model->gifWidth(), c.initial) << c.width;
    EXPECT_EQ(model->gifWidthChoices(), c.choices) << c.width;
  }
  EXPECT_EQ(makeModel(ExportFormat::mp4)->sizeChoices(), std::vector<ExportPictureSize>{ExportPictureSize::original});
  EXPECT_EQ(makeModel(ExportFormat::mp4, nullptr, exportTestSource(3840, 2160))->sizeChoices().size(), 2u);
}

TEST_F(ExportModelFixture, OnlyGIFChoicesEstimateAgainAndOnlyTheNewestEstimateShows) {
  // The second flag holds estimates; the first, used further down, holds exports.
  exporter->hold(false, true, false);
  const auto model = makeModel(ExportFormat::gif);
  std::vector<ExportSizeEstimate> shown{model->estimate()};
  const auto token = model->observe([&] {
    // Notes only changes, so an estimate that shows for a single turn would still leave its mark.
    if (shown.back() != model->estimate()) shown.push_back(model->estimate());
  });
  run();
  model->setCodec(ExportVideoCodec::hevc);
  model->setSize(ExportPictureSize::upTo1080p);
  // Setting the width it already has must not ask again, nor must the two movie choices above.
  model->setGIFWidth(model->gifWidth());
  run();
  EXPECT_EQ(exporter->estimateRequests().size(), 1u);

  model->setGIFWidth(ExportGIFWidth::w640);
  run();
  exporter->setEstimate(ExportEstimate{9'000, 30, 30});
  model->setGIFWidth(ExportGIFWidth::w800);
  run();
  // Three requests are waiting here, and the first two are out of date. All are let go together,
  // yet only the answer for w800 may show.
  exporter->release();
  run();
  EXPECT_EQ(exporter->estimateRequests().size(), 3u);
  EXPECT_EQ(model->estimate(), ExportSizeEstimate::about({9'000, 30, 30}));
  EXPECT_EQ(shown, (std::vector<ExportSizeEstimate>{ExportSizeEstimate::estimating(),
                                                    ExportSizeEstimate::about({9'000, 30, 30})}))
      << "the earlier estimates never show";
}

TEST_F(ExportModelFixture, MicrophoneLevelIsHeldAndChosen) {
  const auto model = makeModel(ExportFormat::mp4);
  struct Case {
    double level;
    double stored;
  };
  // Levels are held between 0 and 2, so 3 becomes 2 and -1 becomes 0. NAN compares false with
  // everything and would slip through a plain clamp, so it has its own answer, 1.
  for (const Case& c : std::vector<Case>{{3, 2}, {-1, 0}, {NAN, 1}, {1.5, 1.5}}) {
    model->setMicrophoneLevel(c.level);
    EXPECT_EQ(model->microphoneLevel(), c.stored) << c.level;
  }
  model->chooseMicrophone(std::nullopt);
  EXPECT_FALSE(model->includesMicrophone());
  EXPECT_EQ(model->chosenMicrophoneLevel(), std::nullopt);
  EXPECT_EQ(model->kind().movie()->microphone.level, std::nullopt);
  // Choosing a level turns the microphone on again after the null choice turned it off.
  model->chooseMicrophone(0.5);
  EXPECT_EQ(model->chosenMicrophoneLevel(), 0.5);
  EXPECT_EQ(model->kind().movie()->microphone.level, 0.5);

  const auto silent = makeModel(ExportFormat::mp4, nullptr, exportTestSource(640, 360, false));
  EXPECT_FALSE(silent->offersMicrophone());
  EXPECT_EQ(silent->kind().movie()->microphone.level, std::nullopt);
}

TEST_F(ExportModelFixture, AGIFExportIsNamedByTheClockAndEndsDone) {
  const auto model = makeModel(ExportFormat::gif);
  run();
  // Trims something away, so that the request has a range to carry and not just null.
  model->trim().stepStart(30);
  std::vector<ExportedFile> exported;
  model->onExported = [&](const ExportedFile& file) { exported.push_back(file); };
  model->start();
  // The second start finds an export under way and must not make another; one request is expected
  // below.
  model->start();
  // The phase changes within start itself, before the executor runs.
  EXPECT_EQ(model->phase(), ExportPhase::exporting(0));
  run();
  const auto requests = exporter->exportRequests();
  ASSERT_EQ(requests.size(), 1u);
  // The time is written with dots in place of colons.
  EXPECT_EQ(requests[0].baseName, "GIF 2026-10-08 14.03.22");
  EXPECT_EQ(requests[0].folder, "/GIFs");
  EXPECT_EQ(requests[0].trim, model->trim().trim());
  ASSERT_EQ(exported.size(), 1u);
  EXPECT_EQ(exported[0].url, "/GIFs/GIF 2026-10-08 14.03.22.gif");
  EXPECT_EQ(model->phase(), ExportPhase::done(exported[0]));
  EXPECT_EQ(model->job(), std::nullopt);

  model->chooseAgain();
  EXPECT_EQ(model->phase(), ExportPhase::choosing());
  EXPECT_EQ(model->estimate(), ExportSizeEstimate::estimating());
}

TEST_F(ExportModelFixture, ProgressNeverGoesBack) {
  auto stepped = std::make_shared<SteppedExporter>(main);
  const auto model = ExportModel::make(main, FakeExporter::sampleSource(), stepped, folders, nullptr, ExportFormat::gif,
                                       testing::exportTestNow, std::nullopt);
  run();
  model->start();
  // Lets the export get going, so that `feed` is set and the model is listening.
  run();
  const auto feedThenRun = [&](double fraction) {
    stepped->feed->yield(ExportProgress{fraction});
    run();
    return model->phase();
  };
  EXPECT_EQ(feedThenRun(0.5), ExportPhase::exporting(0.5));
  // The shown fraction only rises: 0.3 after 0.5 stays at 0.5, NAN changes nothing, and 1.7 is
  // held at 1.0.
  EXPECT_EQ(feedThenRun(0.3), ExportPhase::exporting(0.5));
  EXPECT_EQ(feedThenRun(NAN), ExportPhase::exporting(0.5));
  EXPECT_EQ(feedThenRun(1.7), ExportPhase::exporting(1.0));
  stepped->finish.releaseAll();
  run();
  EXPECT_TRUE(model->phase().file());
}

TEST_F(ExportModelFixture, CancelWaitsForTheOutcomeThenEstimatesAgain) {
  exporter->hold(true, false, false);
  const auto model = makeModel(ExportFormat::gif);
  run();
  // With no export running, a cancel leaves the model choosing.
  model->cancel();
  EXPECT_EQ(model->phase(), ExportPhase::choosing());
  model->start();
  run();
  ASSERT_EQ(exporter->waitingCount(), 1u);
  model->cancel();
  // The cancel only asks. The model goes on exporting until the job's outcome has come back.
  EXPECT_TRUE(model->phase().isExporting());
  run();
  EXPECT_EQ(exporter->waitingCount(), 0u);
  EXPECT_EQ(model->phase(), ExportPhase::choosing());
  EXPECT_EQ(model->estimate(), ExportSizeEstimate::about(modelSampleEstimate));
  // One request from the making of the model, one from the return to choosing.
  EXPECT_EQ(exporter->estimateRequests().size(), 2u);
}

TEST_F(ExportModelFixture, FailuresShowAndChoosingAgainReturns) {
  exporter->setOutcome(unexpected(ExportError::of(ExportError::Kind::diskFull)));
  const auto model = makeModel(ExportFormat::mp4);
  // Nothing has failed yet, so this must change nothing and the start after it still works.
  model->chooseAgain();
  model->start();
  run();
  EXPECT_EQ(model->phase(), ExportPhase::failed(ExportError::of(ExportError::Kind::diskFull)));
  EXPECT_EQ(exporter->exportRequests()[0].folder, "/Movies");
  // A movie's name begins with "Notes" where a GIF's begins with "GIF".
  EXPECT_EQ(exporter->exportRequests()[0].baseName, "Notes 2026-10-08 14.03.22");
  model->chooseAgain();
  EXPECT_EQ(model->phase(), ExportPhase::choosing());
}

TEST_F(ExportModelFixture, AMovieAsksWhereItGoes) {
  // A null answer stands for a chooser closed without a choice: no export, and back to choosing.
  const auto chooser = std::make_shared<FakeExportDestination>(std::nullopt);
  const auto model = makeModel(ExportFormat::mp4, chooser);
  model->start();
  EXPECT_TRUE(model->isChoosingDestination());
  // While the chooser is open a second start is refused.
  EXPECT_FALSE(model->canStart());
  run();
  EXPECT_FALSE(model->isChoosingDestination());
  EXPECT_EQ(model->phase(), ExportPhase::choosing());
  EXPECT_TRUE(exporter->exportRequests().empty());
  EXPECT_EQ(chooser->suggestedNames(), std::vector<std::string>{"Notes 2026-10-08 14.03.22"});

  chooser->answer = ExportDestination{"/Elsewhere", "Talk", "/Elsewhere/Talk.mp4"};
  model->start();
  run();
  const auto requests = exporter->exportRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].folder, "/Elsewhere");
  EXPECT_EQ(requests[0].baseName, "Talk");
  // The file that the answer agrees to replace is passed on to the exporter unchanged.
  EXPECT_EQ(requests[0].replaces, std::filesystem::path("/Elsewhere/Talk.mp4"));
}

TEST_F(ExportModelFixture, AnAnswerAfterAbandonStartsNothing) {
  const auto chooser = std::make_shared<FakeExportDestination>(ExportDestination{"/Movies", "Talk", std::nullopt});
  chooser->holds = true;
  const auto model = makeModel(ExportFormat::mp4, chooser);
  model->start();
  run();
  // There is no job to hand back, because the chooser has not answered yet.
  EXPECT_EQ(model->abandon(), std::nullopt);
  chooser->release();
  run();
  EXPECT_FALSE(model->isChoosingDestination());
  EXPECT_TRUE(exporter->exportRequests().empty());
  // A live model would begin an estimate on turning to GIF.
  model->setFormat(ExportFormat::gif);
  EXPECT_EQ(model->estimate(), ExportSizeEstimate::none()) << "an abandoned model estimates nothing";
}

TEST_F(ExportModelFixture, ShowDropsTheEstimateInFlight) {
  exporter->hold(false, true, false);
  const auto model = makeModel(ExportFormat::gif);
  run();
  const ExportedFile file = FakeExporter::file({}, FakeExporter::sampleSource());
  model->show(ExportPhase::done(file), std::nullopt);
  exporter->release();
  run();
  EXPECT_EQ(model->phase(), ExportPhase::done(file));
  // The answer let go after show() is dropped, so the model still says estimating and not 5'000.
  // An estimate passed to show(), as below, is taken as it is.
  EXPECT_EQ(model->estimate(), ExportSizeEstimate::estimating());
  model->show(ExportPhase::choosing(), ExportSizeEstimate::unavailable());
  EXPECT_EQ(model->estimate(), ExportSizeEstimate::unavailable());
}

TEST_F(ExportModelFixture, QuitWaitsGiveTrueWithNothingToWaitFor) {
  // The manual executor is never run here, so the answer has to come without any queued work.
  EXPECT_TRUE(makeModel(ExportFormat::gif)->cancelForQuit(3));
  EXPECT_TRUE(ExportModel::cancel({}, 3));
}

// Exports on the shared pool, as in the running application: the waiting thread is the main one. A quit
// that the test expects to end in time gets the tests' patience as its deadline, so that only a job that
// hangs misses it.
constexpr double quitPatience = static_cast<double>(testing::patience.count());

TEST(ExportModelQuitTest, AJobThatStopsInTimeGivesTrue) {
  const auto exporter = std::make_shared<FakeExporter>(FakeExporter::sampleSource(), 5'000, std::vector<double>{0.5});
  exporter->hold(true, false, false);
  const ExportJob job = exporter->exportRecording({});
  // The same job given twice must be waited for without trouble. The export is held, so it can end
  // only through the cancel.
  EXPECT_TRUE(ExportModel::cancel({job, job}, quitPatience));
  EXPECT_TRUE(job.task().isFinished());
}

// The deadline passes whatever the machine's pace: a job that ignores its cancellation holds the quit
// for the whole of it, never less.
TEST(ExportModelQuitTest, AJobIgnoringCancellationGivesFalseAtTheDeadline) {
  Executor& pool = globalExecutor();
  SteppedExporter stubborn(pool);
  const ExportJob job = stubborn.exportRecording({});
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(ExportModel::cancel({job}, 0.2));
  // The limit is in seconds, so 0.2 is 200 ms; asking for 190 leaves 10 ms of slack.
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(190));
  EXPECT_FALSE(job.task().isFinished());
  // The job still uses `stubborn`, so it has to be let go and waited for before the test returns.
  stubborn.finish.releaseAll();
  EXPECT_TRUE(ExportModel::cancel({job}, quitPatience));
}

}  // namespace
}  // namespace quorvel
