/*
 * Feeds queue snapshots to a started indexer and checks which of them become indexing states in
 * the store. A snapshot lists all jobs the queue still reports, so the same failure arrives again
 * and again and must be acted on once. What was handled is remembered while it keeps being
 * reported and forgotten when it is missing from a report. Finished series parts and an installed
 * speech model lead to new work in the queue as well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "IndexerFixture.h"

namespace quorvel {
namespace {

using Kind = UnderstandingJobKind;
using State = IndexingState;
using Phase = UnderstandingJobPhase;
using Strings = std::vector<std::string>;

// The indexer started, so that every snapshot the queue publishes reaches it.
class ReadingStatesTest : public testing::IndexerFixture {
 protected:
  // Runs while the store is still empty, so items stored by a test are not queued by the start-up.
  void SetUp() override { finish(indexer->start()); }

  // Each call makes a new job id and a new file. To report the same job twice, a test must keep
  // the snapshot and pass it again.
  UnderstandingJobSnapshot job(Kind kind, const Uuid& item, Phase phase, bool fileExists = true) {
    const std::filesystem::path file = "/Library/Pictures/" + Uuid::random().text() + ".png";
    // Without this the store answers that the file is gone, and a failure is then not written as a
    // state.
    if (fileExists) store->addFile(file);
    return {{Uuid::random(), kind, item, file, {}, {}, {}}, phase};
  }

  void report(std::vector<UnderstandingJobSnapshot> jobs) {
    queue->publish({std::move(jobs), {}});
    settle();
  }

  Strings statesWritten() const { return callsOf(store->calls(), "setIndexing"); }

  static std::string written(State state, Kind kind, const Uuid& item) {
    return "setIndexing " + std::string(toString(state)) + " " + std::string(toString(kind)) + " " + item.text() +
           " false";
  }
};

TEST_F(ReadingStatesTest, WritesWhatTheQueueCanOnlyReportOnceWhileItKeepsReportingIt) {
  const Uuid shot = stored(item(LibraryItemKind::screenshot, 0, states({{Kind::shotText, State::pending}})));
  const Uuid movie = stored(item(LibraryItemKind::recording, 0, states({{Kind::transcript, State::pending}})));
  const Uuid spoken = stored(item(LibraryItemKind::recording, 0, states({{Kind::transcript, State::pending}})));
  const Uuid quiet = Uuid::random();
  // The first three are written: a failure and two reasons for waiting. A failure by cancelling,
  // and the queued, running, finished and cancelled phases, write nothing.
  const std::vector<UnderstandingJobSnapshot> jobs = {
      job(Kind::shotText, shot, Phase::failed(UnderstandingError::unreadable())),
      job(Kind::transcript, movie, Phase::waiting(TranscriptionUnavailable::assetNotInstalled)),
      job(Kind::transcript, spoken, Phase::waiting(TranscriptionUnavailable::languageNotSupported)),
      job(Kind::screenText, movie, Phase::failed(UnderstandingError::cancelled())),
      job(Kind::shotText, quiet, Phase::queued()),
      job(Kind::shotText, quiet, Phase::running()),
      job(Kind::screenText, spoken, Phase::finished()),
      job(Kind::screenText, quiet, Phase::cancelled()),
  };

  report(jobs);
  report(jobs);

  Strings states = statesWritten();
  // Both sides are sorted, so the test does not depend on the order in which different readings
  // are written.
  std::ranges::sort(states);
  Strings expected = {written(State::failed, Kind::shotText, shot),
                      written(State::assetNotInstalled, Kind::transcript, movie),
                      written(State::languageNotSupported, Kind::transcript, spoken)};
  std::ranges::sort(expected);
  EXPECT_EQ(states, expected);
  EXPECT_EQ(store->stored(shot)->indexing.shotText, State::failed);
}

TEST_F(ReadingStatesTest, TakesTheLastJobOfAReadingAndForgetsReadingsNoLongerReported) {
  const Uuid shot = stored(item(LibraryItemKind::screenshot, 0, states({{Kind::shotText, State::pending}})));
  const UnderstandingJobSnapshot failed = job(Kind::shotText, shot, Phase::failed(UnderstandingError::failed(3)));

  // Two jobs for the same reading: the later one is queued, so the earlier failure is not written.
  report({failed, job(Kind::shotText, shot, Phase::queued())});
  EXPECT_EQ(statesWritten(), Strings{});

  report({failed});
  // The empty report makes the indexer forget the failure, so the third report writes it a second
  // time.
  report({});
  report({failed});
  EXPECT_EQ(statesWritten(),
            (Strings{written(State::failed, Kind::shotText, shot), written(State::failed, Kind::shotText, shot)}));
}

TEST_F(ReadingStatesTest, AFailedJobWhoseFileIsGoneIsLookedUpOnceWhileReported) {
  const Uuid shot = stored(item(LibraryItemKind::screenshot, 0, states({{Kind::shotText, State::pending}})));
  const UnderstandingJobSnapshot failed =
      job(Kind::shotText, shot, Phase::failed(UnderstandingError::unreadable()), false);
  const std::string lookUp = "hasFile " + failed.job.file.string();

  // The result of the lookup is remembered like a written state: two reports in a row ask once,
  // and a report after an empty one asks again.
  report({failed});
  report({failed});
  EXPECT_EQ(count(store->calls(), lookUp), 1U);
  report({});
  report({failed});
  EXPECT_EQ(count(store->calls(), lookUp), 2U);
  EXPECT_EQ(statesWritten(), Strings{});
}

TEST_F(ReadingStatesTest, AFailedWriteIsTriedAgainAtTheNextReport) {
  const Uuid shot = stored(item(LibraryItemKind::screenshot, 0, states({{Kind::shotText, State::pending}})));
  const UnderstandingJobSnapshot failed = job(Kind::shotText, shot, Phase::failed(UnderstandingError::unreadable()));
  store->failSetIndexing(LibraryIndexError::indexUnavailable(5));
  report({failed});
  EXPECT_EQ(store->stored(shot)->indexing.shotText, State::pending);

  store->failSetIndexing(std::nullopt);
  report({failed});
  // The count includes the failed attempt. A write counts as handled only once it has succeeded;
  // otherwise the item would stay pending.
  EXPECT_EQ(statesWritten().size(), 2U);
  EXPECT_EQ(store->stored(shot)->indexing.shotText, State::failed);
}

TEST_F(ReadingStatesTest, FollowsEachFinishedSeriesPartOnce) {
  const Uuid series = stored(item(LibraryItemKind::series, 0, states({{Kind::seriesText, State::pending}})));
  const Uuid shot = stored(item(LibraryItemKind::screenshot, 0, states({{Kind::shotText, State::pending}})));
  store->setNextSeriesPart(series, 1);
  const UnderstandingJobSnapshot part0 = job(Kind::seriesText, series, Phase::finished());
  const auto seriesJobs = [&] { return callsOf(queue->calls(), enqueue(Kind::seriesText, series)).size(); };

  // The finished part leads to a job for part 1, while a finished screenshot has no next part and
  // queues nothing.
  report({part0, job(Kind::shotText, shot, Phase::finished())});
  report({part0});
  EXPECT_EQ(seriesJobs(), 1U);
  EXPECT_EQ(queue->enqueued().back().part, 1);
  EXPECT_EQ(callsOf(queue->calls(), enqueue(Kind::shotText, shot)), Strings{});

  // The old part is ignored again and the two new job ids are each followed, which gives 1 + 2 = 3
  // jobs.
  report({part0, job(Kind::seriesText, series, Phase::finished()), job(Kind::seriesText, series, Phase::finished())});
  EXPECT_EQ(seriesJobs(), 3U);
}

TEST_F(ReadingStatesTest, AnInstalledSpeechModelMakesWaitingTranscriptsPendingAndRetriesThem) {
  const Uuid waiting =
      stored(item(LibraryItemKind::recording, 1, states({{Kind::transcript, State::assetNotInstalled}})));
  const Uuid transcribed =
      stored(item(LibraryItemKind::recording, 0, states({{Kind::transcript, State::assetNotInstalled}})));
  // With a result kept, the store is asked to make this transcript pending but leaves its state as
  // it was.
  store->keepResult(transcribed, Kind::transcript);
  const Uuid other =
      stored(item(LibraryItemKind::recording, 2, states({{Kind::transcript, State::languageNotSupported}})));
  const UnderstandingJobSnapshot asset =
      job(Kind::transcript, waiting, Phase::waiting(TranscriptionUnavailable::assetNotInstalled));
  report({asset});

  finish(indexer->speechAssetInstalled());

  // Asked for the newer recording first, at minute 1 before minute 0. The one whose language is
  // not supported is not asked for at all.
  EXPECT_EQ(callsOf(store->calls(), "setTranscriptPending"),
            (Strings{"setTranscriptPending " + waiting.text(), "setTranscriptPending " + transcribed.text()}));
  EXPECT_EQ(store->stored(waiting)->indexing.transcript, State::pending);
  EXPECT_EQ(store->stored(transcribed)->indexing.transcript, State::assetNotInstalled);
  EXPECT_EQ(store->stored(other)->indexing.transcript, State::languageNotSupported);
  // The retry comes last, after the states are pending, so that a report from a retried job is not
  // overwritten by them.
  EXPECT_EQ(queue->calls().back(), "retryWaiting assetNotInstalled");

  // Written pending again, the reading's next report is written again.
  report({asset});
  // Once from the report before the installation and once from this one.
  EXPECT_EQ(count(statesWritten(), written(State::assetNotInstalled, Kind::transcript, waiting)), 2U);
}

TEST_F(ReadingStatesTest, AnInstalledSpeechModelStillRetriesWhenTheIndexIsNotOpen) {
  // This store is never opened, so no state can be made pending, yet the waiting jobs must still
  // be retried.
  auto closed = std::make_shared<FakeIndexerStore>();
  indexer = LibraryIndexer::make(closed, queue, settings, watcher, {executor, executor.get()});
  finish(indexer->speechAssetInstalled());
  EXPECT_EQ(callsOf(closed->calls(), "setTranscriptPending"), Strings{});
  EXPECT_EQ(queue->calls().back(), "retryWaiting assetNotInstalled");
}

}  // namespace
}  // namespace quorvel
