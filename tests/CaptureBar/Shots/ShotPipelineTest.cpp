/*
 * Takes screenshots through the whole pipeline with a fake capturer, pasteboard and picture, but
 * with real files in a temporary folder. A shot is captured, copied to the pasteboard, encoded,
 * written and handed to the sink, and the result tells whether the copy succeeded. Work alternates
 * between a manually run main executor and the pipeline's own queue, so the tests have to turn
 * both until the task has ended. They then check what each stage saw, which steps a failure or
 * cancellation skipped, and the timings and log line.
 */
#include "CaptureBar/Shots/ShotPipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CaptureBar/Doubles/CollectingShotSink.h"
#include "CaptureBar/Doubles/FakeScreenshotCapturer.h"
#include "CaptureBar/Doubles/FakeShotPasteboard.h"
#include "CaptureBar/Doubles/FakeShotPicture.h"
#include "CaptureBar/Shots/FixedShotsFolder.h"
#include "HeldSink.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "SampleShots.h"

namespace quorvel {
namespace {

using Outcome = Expected<ShotResult, ShotError>;
using std::chrono::system_clock;

// The name the writer gives the sample capture time in UTC, the zone the fixture passes to it.
const std::string shotName = "Screenshot 2026-10-03 04.00.00.png";

// Holds the doubles that the pipelines of one test share, so counts, sink contents and files add
// up over several takes. The picture is declared before the capturer because the capturer's first
// shot is built from it.
class ShotPipelineTest : public ::testing::Test {
 protected:
  // Replaces the picture in the fixture and in the capturer together. The new picture has an empty
  // list of encoded formats, and encoding in the given format fails.
  void usePicture(std::optional<ScreenshotFormat> failing) {
    picture = std::make_shared<FakeShotPicture>(4, 3, std::vector<std::uint8_t>{'x'}, 0, failing);
    capturer->setShot(CapturedShot{picture, 2, capturedAt, "Example Notes", "Shopping list"});
  }

  ShotPipeline makePipeline(const FileSystemCalls& calls = FileSystemCalls::live()) {
    ShotFileWriter writer(std::make_shared<FixedShotsFolder>(temporary.path()), identity, "UTC",
                          {ShotFileWriter::allPlacements.begin(), ShotFileWriter::allPlacements.end()},
                          ShotFileWriter::writingWithoutOverwriting(calls), calls);
    return ShotPipeline(capturer, pasteboard, std::move(writer), sink, identity);
  }

  // Only starts the task; its steps need the main executor to be run, as finish does. The task
  // refers to the pipeline, so the pipeline has to outlive it.
  TaskHandle<Outcome> start(const ShotPipeline& pipeline, ScreenshotFormat format,
                            std::optional<ContinuousClock::time_point> confirmedAt = std::nullopt) {
    return spawn(main, [this, &pipeline, format, confirmedAt] {
      return pipeline.take(request, format, confirmedAt, [this] { ++takenCount; });
    });
  }

  // Runs the main executor's turns and the shot queue's jobs in between until the screenshot has
  // ended, then lets the queue finish what was handed to it afterwards.
  Outcome finish(const ShotPipeline& pipeline, const TaskHandle<Outcome>& handle) {
    // The limit of 100 turns makes a task that never ends fail the check below instead of hanging
    // the test run.
    for (int turn = 0; turn < 100 && !handle.isFinished(); ++turn) {
      main.runUntilIdle();
      // An empty job run in turn waits for the jobs queued before it, whose results the next main
      // turn can pick up.
      pipeline.queue().sync([] {});
    }
    pipeline.queue().sync([] {});
    EXPECT_TRUE(handle.isFinished());
    // The handle has finished by now, so no waiting time is needed.
    return *blockingWait(handle, std::chrono::nanoseconds(0));
  }

  Outcome take(ScreenshotFormat format = ScreenshotFormat::png,
               std::optional<ContinuousClock::time_point> confirmedAt = std::nullopt) {
    // Kept in a local until finish returns, because the started task refers to it.
    const ShotPipeline pipeline = makePipeline();
    return finish(pipeline, start(pipeline, format, confirmedAt));
  }

  std::vector<std::string> namesInFolder() const { return testing::namesIn(temporary.path()); }

  ManualExecutor main;
  testing::TemporaryFolder temporary;
  std::shared_ptr<FakeShotPicture> picture =
      std::make_shared<FakeShotPicture>(4, 3, std::vector<std::uint8_t>{'x'}, 0, std::nullopt);
  std::shared_ptr<FakeScreenshotCapturer> capturer = std::make_shared<FakeScreenshotCapturer>(
      CapturedShot{picture, 2, capturedAt, "Example Notes", "Shopping list"}, std::nullopt);
  std::shared_ptr<FakeShotPasteboard> pasteboard = std::make_shared<FakeShotPasteboard>(true);
  std::shared_ptr<CollectingShotSink> sink = std::make_shared<CollectingShotSink>();
  const ScreenshotRequest request{WindowTarget{WindowID{41}}, true, false};
  int takenCount = 0;
};

TEST_F(ShotPipelineTest, CopiesTheCaptureBeforeEncodingThenWritesAndHandsItToTheSink) {
  // Both start with values that the checks below reject, so the test also fails if the copy is
  // never made.
  std::vector<ScreenshotFormat> encodedWhenCopied{ScreenshotFormat::jpeg};
  int takenWhenCopied = -1;
  pasteboard->onCopy = [&](const std::shared_ptr<const ShotPicture>&) {
    encodedWhenCopied = picture->encodedFormats();
    takenWhenCopied = takenCount;
  };

  const Outcome outcome = take();

  ASSERT_TRUE(outcome.has_value()) << outcome.error().reason();
  EXPECT_EQ(capturer->requests(), std::vector<ScreenshotRequest>{request});
  EXPECT_EQ(encodedWhenCopied, std::vector<ScreenshotFormat>{});
  // The taken signal follows the copy, so it has not been given while the copy is being made.
  EXPECT_EQ(takenWhenCopied, 0);
  EXPECT_EQ(takenCount, 1);
  EXPECT_TRUE(outcome->copied);
  EXPECT_EQ(outcome->saved, (SavedShot{temporary / shotName, capturedAt, 4, 3, "Example Notes"}));
  EXPECT_EQ(sink->shots(), std::vector<SavedShot>{outcome->saved});
  EXPECT_EQ(testing::readFile(temporary / shotName), "x");
  EXPECT_EQ(picture->encodingsOnMainThread(), 0);
}

// The file's format is encoded first and png second, for the clipboard. When the file is png
// itself one encoding is enough, and after a refused copy there is no clipboard picture to prepare
// for.
TEST_F(ShotPipelineTest, PreparesPngOnlyAfterASuccessfulCopyOfAnotherFormat) {
  struct Case {
    ScreenshotFormat format;
    bool accepts;
    std::optional<ScreenshotFormat> failing;
    std::vector<ScreenshotFormat> encoded;
  };
  const Case cases[] = {
      {ScreenshotFormat::png, true, std::nullopt, {ScreenshotFormat::png}},
      {ScreenshotFormat::heic, true, std::nullopt, {ScreenshotFormat::heic, ScreenshotFormat::png}},
      {ScreenshotFormat::jpeg, true, std::nullopt, {ScreenshotFormat::jpeg, ScreenshotFormat::png}},
      {ScreenshotFormat::jpeg, false, std::nullopt, {ScreenshotFormat::jpeg}},
      // The png job follows a failed encoding too: the picture is on the clipboard all the same.
      {ScreenshotFormat::heic, true, ScreenshotFormat::heic, {ScreenshotFormat::heic, ScreenshotFormat::png}},
  };
  for (const Case& c : cases) {
    // A fresh picture per case, since its list of encoded formats would otherwise carry over.
    usePicture(c.failing);
    pasteboard->accepts = c.accepts;

    const Outcome outcome = take(c.format);

    EXPECT_EQ(outcome.has_value(), !c.failing) << toString(c.format);
    // The png job may run after the result is there; finish has emptied the queue, so it is
    // counted here.
    EXPECT_EQ(picture->encodedFormats(), c.encoded) << toString(c.format) << " accepted " << c.accepts;
  }
}

TEST_F(ShotPipelineTest, ARefusedCopyStillWritesTheFileAndSignalsTakenOnceItIsWritten) {
  pasteboard->accepts = false;
  // Set inside the callback, because looking for the file after the take would not show which came
  // first.
  bool writtenWhenTaken = false;
  const ShotPipeline pipeline = makePipeline();
  // Spawned here instead of through start, whose callback only counts.
  const auto handle = spawn(main, [&] {
    return pipeline.take(request, ScreenshotFormat::png, std::nullopt, [&] {
      ++takenCount;
      writtenWhenTaken = std::filesystem::exists(temporary / shotName);
    });
  });

  const Outcome outcome = finish(pipeline, handle);

  ASSERT_TRUE(outcome.has_value());
  EXPECT_FALSE(outcome->copied);
  EXPECT_EQ(takenCount, 1);
  EXPECT_TRUE(writtenWhenTaken);
  EXPECT_EQ(sink->shots().size(), 1U);
}

TEST_F(ShotPipelineTest, FailuresReportWhatReachedTheClipboardAndCallNoSink) {
  usePicture(ScreenshotFormat::heic);
  // The copy precedes the encoding, so this failure reports a copied picture and the taken signal
  // has been given.
  EXPECT_EQ(take(ScreenshotFormat::heic), unexpected(ShotError::encoding(ScreenshotFormat::heic, true)));
  EXPECT_EQ(takenCount, 1);

  pasteboard->accepts = false;
  // With neither a copy nor a file there is nothing to signal, so the count stays at 1.
  EXPECT_EQ(take(ScreenshotFormat::heic), unexpected(ShotError::encoding(ScreenshotFormat::heic, false)));
  EXPECT_EQ(takenCount, 1);

  FaultInjectingFileSystemCalls crowded;
  crowded.failWhen(FileSystemCallKind::renameExclusive, EEXIST);
  const ShotPipeline pipeline = makePipeline(crowded);
  // Encoding png works, since only heic fails for this picture, and the failure comes from the
  // file. The pasteboard still refuses, hence the false.
  EXPECT_EQ(finish(pipeline, start(pipeline, ScreenshotFormat::png)),
            unexpected(ShotError::save(ShotFileError::noFreeName(), false)));

  EXPECT_EQ(sink->shots(), std::vector<SavedShot>{});
  EXPECT_EQ(namesInFolder(), std::vector<std::string>{});
}

TEST_F(ShotPipelineTest, AFailedCaptureTouchesNothing) {
  capturer->setError(ScreenshotError::screenRecordingNotAllowed());

  EXPECT_EQ(take(), unexpected(ShotError::capture(ScreenshotError::screenRecordingNotAllowed())));

  EXPECT_EQ(takenCount, 0);
  EXPECT_TRUE(pasteboard->pictures().empty());
  EXPECT_EQ(picture->encodedFormats(), std::vector<ScreenshotFormat>{});
  EXPECT_EQ(sink->shots(), std::vector<SavedShot>{});
}

TEST_F(ShotPipelineTest, CancellationIsNoticedOnceTheCaptureHasReturned) {
  capturer->holdCaptures();
  const ShotPipeline pipeline = makePipeline();
  const auto handle = start(pipeline, ScreenshotFormat::png);
  // Runs the task up to the held capture, so that the cancellation arrives while the capture is
  // under way.
  main.runUntilIdle();
  EXPECT_EQ(capturer->heldCaptureCount(), 1U);

  // The capture still returns a good shot after this; the pipeline notices the cancellation before
  // copying, so nothing reaches the clipboard, the folder or the sink.
  handle.cancel();
  capturer->releaseCaptures();

  EXPECT_EQ(finish(pipeline, handle), unexpected(ShotError::cancelled()));
  EXPECT_EQ(takenCount, 0);
  EXPECT_TRUE(pasteboard->pictures().empty());
  EXPECT_EQ(picture->encodedFormats(), std::vector<ScreenshotFormat>{});
  EXPECT_EQ(sink->shots(), std::vector<SavedShot>{});
  EXPECT_EQ(namesInFolder(), std::vector<std::string>{});
}

TEST_F(ShotPipelineTest, TakeReturnsOnlyOnceTheSinkHasReturned) {
  auto held = std::make_shared<testing::HeldSink>();
  ShotFileWriter writer(std::make_shared<FixedShotsFolder>(temporary.path()), identity, "UTC",
                        {ShotFileWriter::Placement::exclusiveRename}, ShotFileWriter::writingWithoutOverwriting());
  const ShotPipeline pipeline(capturer, pasteboard, writer, held, identity);
  const auto handle = start(pipeline, ScreenshotFormat::png);
  // Turns the executor and queue as finish does, but stops when the sink is waiting, a point at
  // which the task cannot end.
  for (int turn = 0; turn < 100 && !held->isHolding(); ++turn) {
    main.runUntilIdle();
    pipeline.queue().sync([] {});
  }

  ASSERT_TRUE(held->isHolding());
  EXPECT_EQ(takenCount, 1);
  // Gives the task another chance to end, so the unfinished state comes from the held sink and not
  // from a missing turn.
  main.runUntilIdle();
  EXPECT_FALSE(handle.isFinished());

  held->release();
  const Outcome outcome = finish(pipeline, handle);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(held->received, std::vector<SavedShot>{outcome->saved});
}

TEST_F(ShotPipelineTest, TimesEveryStepFromTheConfirmation) {
  // A missing confirmation and one an hour ahead both give 0 before the capture, never a negative
  // time.
  const Outcome unconfirmed = take();
  const Outcome confirmedLater = take(ScreenshotFormat::png, ContinuousClock::now() + std::chrono::hours(1));
  const Outcome confirmedEarlier = take(ScreenshotFormat::png, ContinuousClock::now() - std::chrono::seconds(2));

  ASSERT_TRUE(unconfirmed && confirmedLater && confirmedEarlier);
  for (const ShotTimings& timings : {unconfirmed->timings, confirmedLater->timings}) {
    EXPECT_EQ(timings.beforeCapture, 0);
    // These times add up from the confirmation: the time to the pasteboard includes the capture,
    // and the total includes both.
    EXPECT_LE(timings.capture, timings.toPasteboard);
    EXPECT_LE(timings.toPasteboard, timings.total);
    EXPECT_GE(timings.encoding, 0);
    EXPECT_GE(timings.file, 0);
  }
  // Two seconds before the call is at least 2000 in milliseconds, and the later sums contain it.
  EXPECT_GE(confirmedEarlier->timings.beforeCapture, 2000);
  EXPECT_GE(confirmedEarlier->timings.toPasteboard, confirmedEarlier->timings.beforeCapture);
  EXPECT_GE(confirmedEarlier->timings.total, confirmedEarlier->timings.toPasteboard);
}

TEST_F(ShotPipelineTest, ShotsOfOneSecondAreWrittenInTurnUnderCountedNames) {
  const ShotPipeline pipeline = makePipeline();
  // The label is the product's identifier followed by a fixed suffix.
  EXPECT_EQ(pipeline.queue().label(), "org.example.my.capture.shots");
  // Both tasks are started before either is finished. They share one capture time, so the second
  // finds the plain name taken and gets counter 2.
  const auto first = start(pipeline, ScreenshotFormat::png);
  const auto second = start(pipeline, ScreenshotFormat::png);

  const Outcome firstOutcome = finish(pipeline, first);
  const Outcome secondOutcome = finish(pipeline, second);

  ASSERT_TRUE(firstOutcome && secondOutcome);
  EXPECT_EQ(firstOutcome->saved.fileURL, temporary / shotName);
  EXPECT_EQ(secondOutcome->saved.fileURL, temporary / "Screenshot 2026-10-03 04.00.00 (2).png");
  EXPECT_EQ(takenCount, 2);
}

TEST_F(ShotPipelineTest, LogsTheSavedShotWithItsTimings) {
  // Has to exist before the take, so that the message is caught.
  QuorvelCore::LogCapture log;
  ASSERT_TRUE(take().has_value());

  const std::vector<std::string> messages = log.messages("CaptureBar");
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_TRUE(messages[0].starts_with("shot saved: 4 x 3 px, to pasteboard ")) << messages[0];
  // The take has no confirmation time, so the part before the capture is exactly 0.0; the other
  // times vary and are left out of the check.
  EXPECT_NE(messages[0].find(" ms from the confirmation (0.0 ms before the capture, "), std::string::npos)
      << messages[0];
  EXPECT_TRUE(messages[0].ends_with(" ms, copied true")) << messages[0];
}

}  // namespace
}  // namespace quorvel
