/*
 * Pins down how the test doubles of the understanding code behave, so that tests built on them can
 * rely on it. Asynchronous calls go through outcome(), which runs one task to its end on this
 * thread and hands back its value; the picture lists are asked directly. Each test scripts a
 * double with a sample, a state or an error, calls it, and then compares both the answer and what
 * the double recorded. The doubles keep their state between calls, so the order of the steps
 * within a test matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "Understanding/Doubles/FakeScreenTextReader.h"
#include "Understanding/Doubles/FakeSeriesPictures.h"
#include "Understanding/Doubles/FakeSeriesTextReader.h"
#include "Understanding/Doubles/FakeSpeechAssets.h"
#include "Understanding/Doubles/FakeTextRecogniser.h"
#include "Understanding/Doubles/FakeTranscriber.h"
#include "Understanding/Doubles/InMemoryResultStore.h"
#include "Understanding/Doubles/ScriptedFrameReader.h"

namespace quorvel {
namespace {

// The value of a task run to its end on a manual executor, cancelled before its first turn when asked.
template <class MakeTask>
auto outcome(MakeTask makeTask, bool cancelled = false) {
  // A fresh executor for each call keeps one call's work from running during another.
  ManualExecutor executor;
  auto handle = spawn(executor, std::move(makeTask));
  // Nothing has run yet at this point, so the task finds itself cancelled from its first step.
  if (cancelled) handle.cancel();
  executor.runUntilIdle();
  // The executor is idle by now, so a task that can end has ended; the zero wait keeps a stuck one
  // from blocking the test.
  return blockingWait(handle, std::chrono::nanoseconds(0)).value();
}

TEST(UnderstandingDoubles, ScriptedReadersRecordThenFailWhenCancelledOrToldElseAnswer) {
  FakeTextRecogniser text(FakeTextRecogniser::sample());
  const auto picture = RecognitionImage::file("/shots/a.png");
  EXPECT_EQ(outcome([&] { return text.recogniseText(picture); }), FakeTextRecogniser::sample());
  // Cancellation wins over the scripted sample.
  EXPECT_EQ(outcome([&] { return text.recogniseText(picture); }, true), unexpected(UnderstandingError::cancelled()));
  text.setError(UnderstandingError::failed(4));
  EXPECT_EQ(outcome([&] { return text.recogniseText(picture); }), unexpected(UnderstandingError::failed(4)));
  // Three calls, three records: the cancelled and the failed call are recorded like the answered
  // one.
  EXPECT_EQ(text.requests(), std::vector<RecognitionImage>(3, picture));

  FakeScreenTextReader screen(FakeScreenTextReader::sample(), UnderstandingError::unreadable());
  EXPECT_EQ(outcome([&] { return screen.readScreenText("/m.mov"); }), unexpected(UnderstandingError::unreadable()));
  // Taking the error away uncovers the sample given at construction, which the error had hidden.
  screen.setError(std::nullopt);
  EXPECT_EQ(outcome([&] { return screen.readScreenText("/n.mov"); }), FakeScreenTextReader::sample());
  EXPECT_EQ(screen.requests(), (std::vector<std::filesystem::path>{"/m.mov", "/n.mov"}));

  // A missing speech asset is an outcome of the transcription and not an error, so it is compared
  // as a TranscriptionOutcome.
  FakeTranscriber transcriber(TranscriptionUnavailable::assetNotInstalled);
  EXPECT_EQ(outcome([&] { return transcriber.transcribe("/m.mov", "de"); }),
            TranscriptionOutcome{TranscriptionUnavailable::assetNotInstalled});
  transcriber.setOutcome(FakeTranscriber::sample());
  EXPECT_EQ(outcome([&] { return transcriber.transcribe("/m.mov", std::nullopt); }),
            TranscriptionOutcome{FakeTranscriber::sample()});
  // The language is recorded as it was passed, including the absent one.
  EXPECT_EQ(transcriber.requests(),
            (std::vector<FakeTranscriber::Request>{{"/m.mov", "de"}, {"/m.mov", std::nullopt}}));

  FakeSeriesTextReader series(FakeSeriesTextReader::sample());
  // The answer carries the part that was asked for, here 2, along with the sample.
  EXPECT_EQ(outcome([&] { return series.readSeriesText("/s/", 2); }),
            (SeriesShownText{2, FakeSeriesTextReader::sample()}));
  EXPECT_EQ(outcome([&] { return series.readSeriesText("/s/", 0); }, true),
            unexpected(UnderstandingError::cancelled()));
  // Part 0 is recorded although its reading was cancelled.
  EXPECT_EQ(series.parts(), (std::vector<std::int64_t>{2, 0}));
}

TEST(UnderstandingDoubles, SpeechAssetsInstallUnlessNotSupportedOrFailing) {
  FakeSpeechAssets assets(SpeechAssetState::notInstalled);
  std::vector<double> progress;
  EXPECT_EQ(outcome([&] { return assets.install("fr", [&](double done) { progress.push_back(done); }); }),
            SpeechAssetState::installed);
  EXPECT_EQ(progress, (std::vector<double>{0.5, 1.0}));
  // The installation changed the double's state, and that state is also the answer when no
  // language is named.
  EXPECT_EQ(outcome([&] { return assets.state(std::nullopt); }), SpeechAssetState::installed);

  progress.clear();
  assets.setState(SpeechAssetState::notSupported);
  EXPECT_EQ(outcome([&] { return assets.install("xx", [&](double done) { progress.push_back(done); }); }),
            SpeechAssetState::notSupported);
  // An unsupported language ends without a single progress call, and the state stays as it was
  // set.
  EXPECT_TRUE(progress.empty());
  // The refused installation of "xx" is recorded too.
  EXPECT_EQ(assets.installRequests(), (std::vector<std::optional<std::string>>{"fr", "xx"}));
  // Only the one explicit question counts; install() and setState() leave no trace among the state
  // requests.
  EXPECT_EQ(assets.stateRequests(), (std::vector<std::optional<std::string>>{std::nullopt}));

  FakeSpeechAssets failing(SpeechAssetState::notInstalled, UnderstandingError::failed(9));
  // The empty progress callback is enough here, since the scripted error is what comes back.
  EXPECT_EQ(outcome([&] { return failing.install(std::nullopt, {}); }), unexpected(UnderstandingError::failed(9)));
}

TEST(UnderstandingDoubles, InMemoryStoreKeepsResultsAndAnswersForAnyPart) {
  InMemoryResultStore store;
  UnderstandingJob job{Uuid::random(), UnderstandingJobKind::seriesText, Uuid::random(), "/s/", std::nullopt, 1, {}};
  const UnderstandingResult first{SeriesShownText{1, FakeSeriesTextReader::sample()}};
  const UnderstandingResult second{SeriesShownText{1, {}}};
  // hasResult is asked through the interface, in its form that takes a part.
  UnderstandingResultStoring& contract = store;

  // A failing store must leave nothing behind, neither in stored() nor for hasResult().
  store.setError(UnderstandingError::failed(-1));
  EXPECT_EQ(outcome([&] { return store.store(first, job); }), unexpected(UnderstandingError::failed(-1)));
  EXPECT_TRUE(store.stored().empty());
  EXPECT_FALSE(outcome([&] { return contract.hasResult(job.kind, job.item, 1); }));

  store.setError(std::nullopt);
  EXPECT_TRUE(outcome([&] { return store.store(first, job); }).has_value());
  EXPECT_TRUE(outcome([&] { return store.store(second, job); }).has_value());
  // The later result for the same kind and item is the one answered, while stored() keeps both in
  // the order they came.
  EXPECT_EQ(store.result(job.kind, job.item), second);
  EXPECT_EQ(store.stored(), (std::vector<InMemoryResultStore::Stored>{{job, first}, {job, second}}));
  // The result was stored for part 1, yet asking for part 7 also says yes: the double matches kind
  // and item, not the part.
  EXPECT_TRUE(outcome([&] { return contract.hasResult(job.kind, job.item, 7); }));
  // The same item under another kind has no result.
  EXPECT_FALSE(outcome([&] { return contract.hasResult(UnderstandingJobKind::shotText, job.item, std::nullopt); }));
  EXPECT_EQ(store.result(job.kind, Uuid::random()), std::nullopt);
}

TEST(UnderstandingDoubles, SeriesPicturesAreListedEveryIntervalFromZero) {
  const FakeSeriesPictures three(3, 2.0, "/s");
  // Three pictures 2 seconds apart stand at 0, 2 and 4, and the series lasts 3 * 2 = 6. The paths
  // come from the folder given at construction, not from the one asked for.
  EXPECT_EQ(three.pictures("/elsewhere").value(),
            (SeriesPictureList{
                6.0, {{0, "/s/Screenshot 1.heic"}, {2, "/s/Screenshot 2.heic"}, {4, "/s/Screenshot 3.heic"}}}));
  // A count of zero or below gives an empty list and no error.
  for (std::int64_t count : {0, -4})
    EXPECT_EQ(FakeSeriesPictures(count, 2.0, "/s").pictures("/s").value(), SeriesPictureList{});
  EXPECT_EQ(FakeSeriesPictures(SeriesPictureList{}, UnderstandingError::unreadable()).pictures("/s"),
            unexpected(UnderstandingError::unreadable()));
}

TEST(UnderstandingDoubles, ScriptedFramesAreVisitedInOrderUntilAVisitFails) {
  const std::vector<MovieFrame> frames = {{0, {}}, {1, {}}, {2, {}}};
  std::vector<double> visited;
  const auto visitUntil = [&visited](double last) -> MovieFrameReading::Visitor {
    // This coroutine reads its captures from the lambda object, so the visitor must outlive every
    // task it makes.
    return [&visited, last](MovieFrame frame) -> Task<Expected<void, UnderstandingError>> {
      // The frame is noted before the check, so the frame whose visit fails is also among the
      // visited ones.
      visited.push_back(frame.time);
      if (frame.time == last) co_return unexpected(UnderstandingError::failed(3));
      co_return Expected<void, UnderstandingError>{};
    };
  };
  ScriptedFrameReader reader(frames);
  // No frame has the time -1, so no visit fails and all three frames are seen.
  EXPECT_TRUE(outcome([&] { return reader.readFrames("/m.mov", 1.0, visitUntil(-1)); }).has_value());
  EXPECT_EQ(visited, (std::vector<double>{0, 1, 2}));
  visited.clear();
  EXPECT_EQ(outcome([&] { return reader.readFrames("/m.mov", 1.0, visitUntil(1)); }),
            unexpected(UnderstandingError::failed(3)));
  // The visit at 1 fails, so the frame at 2 is never offered.
  EXPECT_EQ(visited, (std::vector<double>{0, 1}));
  visited.clear();
  ScriptedFrameReader failing(frames, UnderstandingError::unreadable());
  EXPECT_EQ(outcome([&] { return failing.readFrames("/m.mov", 1.0, visitUntil(-1)); }),
            unexpected(UnderstandingError::unreadable()));
  // A reader scripted with an error fails before its first visit.
  EXPECT_TRUE(visited.empty());
}

}  // namespace
}  // namespace quorvel
