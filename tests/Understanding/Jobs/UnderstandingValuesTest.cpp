/*
 * Pins down the value types around the job queue: errors, results, phases, snapshots, events and
 * pause reasons. Most tests build two values that differ in one respect and check whether that
 * respect counts for equality. The snapshot tests build their jobs with snapshot(), whose tag
 * gives a job its identity. The pause reasons are also taken through text and JSON and back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Understanding/UnderstandingError.h"
#include "Understanding/Jobs/UnderstandingJobPhase.h"
#include "Understanding/Jobs/UnderstandingPauseReason.h"
#include "Understanding/Jobs/UnderstandingQueueEvent.h"
#include "Understanding/Jobs/UnderstandingQueueSnapshot.h"
#include "Understanding/Jobs/UnderstandingResult.h"

namespace quorvel {
namespace {

TEST(UnderstandingError, EqualityLooksAtTheCodeOfFailuresOnly) {
  EXPECT_EQ(UnderstandingError::failed(-1), UnderstandingError::failed(-1));
  EXPECT_NE(UnderstandingError::failed(-1), UnderstandingError::failed(-2));
  // A failure with code 0 is still a failure, so the kind has to be compared and not the code
  // alone.
  EXPECT_NE(UnderstandingError::failed(0), UnderstandingError::unreadable());
  // Built directly with a code of 7, a cancelled error still equals the plain one, because the
  // code counts just for the failed kind.
  EXPECT_EQ((UnderstandingError{UnderstandingError::Kind::cancelled, 7}), UnderstandingError::cancelled());
  for (const UnderstandingError& error :
       {UnderstandingError::failed(-3), UnderstandingError::unreadable(), UnderstandingError::cancelled()}) {
    EXPECT_FALSE(error.reason().empty());
  }
  // The code has to appear in the reason's text, sign included.
  EXPECT_NE(UnderstandingError::failed(-3).reason().find("-3"), std::string::npos);
}

TEST(UnderstandingResult, KindMatchesTheCase) {
  // No kind is passed in: it follows from which type the result holds, even when that value is
  // empty.
  EXPECT_EQ(UnderstandingResult{RecognisedText{}}.kind(), UnderstandingJobKind::shotText);
  EXPECT_EQ(UnderstandingResult{Transcript{}}.kind(), UnderstandingJobKind::transcript);
  EXPECT_EQ(UnderstandingResult{OnScreenText{}}.kind(), UnderstandingJobKind::screenText);
  EXPECT_EQ(UnderstandingResult{SeriesShownText{}}.kind(), UnderstandingJobKind::seriesText);
  // Two results of the same kind still differ when their contents do.
  EXPECT_NE((UnderstandingResult{SeriesShownText{1, {}}}), (UnderstandingResult{SeriesShownText{2, {}}}));
}

// Makes a job that is default apart from its id, whose first byte is the tag. Equal tags give
// equal ids, so use different tags where jobs must be told apart; the default tag suits tests that
// look at the phase alone.
UnderstandingJobSnapshot snapshot(UnderstandingJobPhase phase, std::uint8_t tag = 0) {
  UnderstandingJob job;
  Uuid::Bytes bytes{};
  bytes[0] = tag;
  job.id = Uuid(bytes);
  return {job, phase};
}

TEST(UnderstandingQueueSnapshot, CountsTheJobsNotDone) {
  // One job for each of six phases. Waiting, queued and running count as active, which gives 3;
  // failed, finished and cancelled are over and do not count.
  const std::vector<UnderstandingJobPhase> phases = {
      UnderstandingJobPhase::waiting(TranscriptionUnavailable::assetNotInstalled),
      UnderstandingJobPhase::queued(),
      UnderstandingJobPhase::running(),
      UnderstandingJobPhase::failed(UnderstandingError::unreadable()),
      UnderstandingJobPhase::finished(),
      UnderstandingJobPhase::cancelled(),
  };
  UnderstandingQueueSnapshot queue;
  for (const UnderstandingJobPhase& phase : phases) queue.jobs.push_back(snapshot(phase));
  EXPECT_EQ(queue.activeCount(), 3);
  EXPECT_FALSE(queue.isPaused());
  // One reason is enough to pause the queue, whatever its jobs are doing.
  queue.pausedBy.insert(UnderstandingPauseReason::recording);
  EXPECT_TRUE(queue.isPaused());
}

TEST(UnderstandingQueueSnapshot, JobsCompareInOrderAndReasonsAsSets) {
  const UnderstandingQueueSnapshot forward{
      {snapshot(UnderstandingJobPhase::queued(), 1), snapshot(UnderstandingJobPhase::queued(), 2)},
      {UnderstandingPauseReason::recording, UnderstandingPauseReason::lowPowerMode}};
  UnderstandingQueueSnapshot backward{
      {snapshot(UnderstandingJobPhase::queued(), 2), snapshot(UnderstandingJobPhase::queued(), 1)}, {}};
  // The reasons go in the opposite order to those of forward. That must not matter, so the
  // inequality below comes from the order of the jobs alone.
  backward.pausedBy.insert(UnderstandingPauseReason::lowPowerMode);
  backward.pausedBy.insert(UnderstandingPauseReason::recording);
  EXPECT_NE(forward, backward);
  // Swapping the two jobs removes the last difference, and the snapshots become equal although
  // their reasons were inserted in different orders.
  std::swap(backward.jobs[0], backward.jobs[1]);
  EXPECT_EQ(forward, backward);
  EXPECT_EQ(forward.jobs[0].id(), forward.jobs[0].job.id);
}

TEST(UnderstandingJobPhase, EqualityComparesThePayload) {
  EXPECT_NE(UnderstandingJobPhase::waiting(TranscriptionUnavailable::assetNotInstalled),
            UnderstandingJobPhase::waiting(TranscriptionUnavailable::languageNotSupported));
  // The comparison reaches two levels down: same phase, same kind of error, different code.
  EXPECT_NE(UnderstandingJobPhase::failed(UnderstandingError::failed(1)),
            UnderstandingJobPhase::failed(UnderstandingError::failed(2)));
  EXPECT_NE(UnderstandingJobPhase::finished(), UnderstandingJobPhase::cancelled());
}

TEST(UnderstandingQueueEvent, EqualityComparesCaseAndPayload) {
  using Event = UnderstandingQueueEvent;
  EXPECT_EQ((Event{Event::Recovered{1, 2, 3, 4}}), (Event{Event::Recovered{1, 2, 3, 4}}));
  // The same four numbers with the last two exchanged: each count belongs to its own field, so a
  // comparison of totals would not do.
  EXPECT_NE((Event{Event::Recovered{1, 2, 3, 4}}), (Event{Event::Recovered{1, 2, 4, 3}}));
  // Both events carry the same job kind, so only the case itself can tell them apart.
  EXPECT_NE((Event{Event::Cancelled{UnderstandingJobKind::transcript}}),
            (Event{Event::Interrupted{UnderstandingJobKind::transcript}}));
  // Kind and error agree here, which leaves the final flag as the sole difference.
  EXPECT_NE((Event{Event::Failed{UnderstandingJobKind::shotText, UnderstandingError::cancelled(), true}}),
            (Event{Event::Failed{UnderstandingJobKind::shotText, UnderstandingError::cancelled(), false}}));
}

TEST(UnderstandingPauseReason, RawValues) {
  EXPECT_EQ(toString(UnderstandingPauseReason::recording), "recording");
  EXPECT_EQ(toString(UnderstandingPauseReason::lowPowerMode), "lowPowerMode");
  for (UnderstandingPauseReason reason : allUnderstandingPauseReasons) {
    EXPECT_EQ(understandingPauseReasonFromString(toString(reason)), reason);
    EXPECT_EQ(nlohmann::json(reason).get<UnderstandingPauseReason>(), reason);
  }
  EXPECT_EQ(understandingPauseReasonFromString("LowPowerMode"), std::nullopt);
  // The two ways of reading report unknown text differently: the string lookup returns nullopt,
  // while the JSON reader throws a type_error.
  EXPECT_THROW(nlohmann::json("charging").get<UnderstandingPauseReason>(), nlohmann::json::type_error);
}

}  // namespace
}  // namespace quorvel
