/*
 * Pins down the small values a series is described with: its interval, the codes of its endings
 * and the states that count as busy. They are plain values, so each test builds them directly and
 * compares, without a model or an executor.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <vector>

#include "CaptureBar/Series/SeriesEnding.h"
#include "CaptureBar/Series/SeriesInterval.h"
#include "CaptureBar/Series/SeriesState.h"
#include "CaptureBar/Series/SeriesTerms.h"

namespace quorvel {
namespace {

TEST(SeriesInterval, IsReadOnlyFromItsThreeSecondCounts) {
  // There is no rounding to the nearest choice: 2 and 4 lie next to the valid 3 and still give
  // nothing.
  for (std::int64_t seconds : {-1, 0, 2, 4, 30}) EXPECT_EQ(seriesIntervalFromSeconds(seconds), std::nullopt) << seconds;
  EXPECT_EQ(seriesIntervalFromSeconds(10), SeriesInterval::tenSeconds);

  for (SeriesInterval interval : allSeriesIntervals) {
    const nlohmann::json json = interval;
    // An interval is stored as its bare number of seconds, so the set of valid numbers also
    // decides what can be read back.
    EXPECT_EQ(json, nlohmann::json(seconds(interval)));
    EXPECT_EQ(json.get<SeriesInterval>(), interval);
  }
  // An integer outside the set fails in the same way as a wrong type, and a text holding a valid
  // number is not converted.
  for (const char* text : {"2", "\"3\"", "3.5", "true"}) {
    EXPECT_THROW(nlohmann::json::parse(text).get<SeriesInterval>(), nlohmann::json::type_error) << text;
  }
}

TEST(SeriesInterval, TheBarsChoiceCyclesBackToASingleScreenshot) {
  std::vector<std::optional<SeriesInterval>> cycle;
  std::optional<SeriesInterval> interval;
  // The assignment feeds each result into the next step: none, 1, 3, 10 seconds, and after the
  // fourth step none again.
  for (int step = 0; step < 4; ++step) cycle.push_back(interval = next(interval));
  EXPECT_EQ(cycle, (std::vector<std::optional<SeriesInterval>>{SeriesInterval::oneSecond, SeriesInterval::threeSeconds,
                                                               SeriesInterval::tenSeconds, std::nullopt}));
}

TEST(SeriesEnding, CodesDependOnlyOnTheCase) {
  using Kind = SeriesEnding::Kind;
  EXPECT_EQ(SeriesEnding::ran(Kind::stopped, 0).code(), "stopped");
  EXPECT_EQ(SeriesEnding::ran(Kind::stopped, 3).code(), "stopped");
  // Equality sees the number of pictures although the code leaves it out, so two endings with one
  // code may still be different values.
  EXPECT_NE(SeriesEnding::ran(Kind::stopped, 0), SeriesEnding::ran(Kind::stopped, 3));
  EXPECT_EQ(SeriesEnding::ran(Kind::atLongest, 5).code(), "longest");
  EXPECT_EQ(SeriesEnding::ran(Kind::computerSlept, 5).code(), "macSlept");
  EXPECT_EQ(SeriesEnding::notStarted(SeriesRefusal::diskFull).code(), "notStarted");
  // The same holds for refusals: they share the code "notStarted", so only comparing the values
  // tells them apart.
  EXPECT_NE(SeriesEnding::notStarted(SeriesRefusal::diskFull), SeriesEnding::notStarted(SeriesRefusal::notAllowed));
  EXPECT_EQ(SeriesEnding::noScreenshot().code(), "noScreenshot");
}

TEST(SeriesState, IsBusyWhileASeriesIsUnderWay) {
  const auto startedAt = std::chrono::system_clock::time_point(std::chrono::seconds(1'791'000'000));
  // The four counts are left out here and have to start at zero.
  const SeriesProgress progress{SeriesInterval::threeSeconds, startedAt,
                                startedAt + std::chrono::seconds(SeriesTerms::longestSeconds)};
  EXPECT_EQ(progress.kept + progress.unchanged + progress.behind + progress.bytes, 0);

  const SeriesRequest request{DisplayTarget{DisplayID{1}}, SeriesInterval::oneSecond};
  // A reminder counts as busy although no capture has begun, and finishing still does after the
  // capture has stopped.
  const std::vector<SeriesState> busy{{SeriesState::Reminder{request}},
                                      {SeriesState::Running{progress}},
                                      {SeriesState::Finishing{progress}},
                                      {SeriesState::Starting{}}};
  const std::vector<SeriesState> calm{
      {SeriesState::Ended{SeriesEnding::noScreenshot()}}, {SeriesState::Recovered{2}}, {SeriesState::Idle{}}};
  // The index of the alternative is printed on failure, to show which state in the list was wrong.
  for (const SeriesState& state : busy) EXPECT_TRUE(state.isBusy()) << state.value.index();
  for (const SeriesState& state : calm) EXPECT_FALSE(state.isBusy()) << state.value.index();
  EXPECT_FALSE(SeriesState{}.isBusy());

  EXPECT_EQ(SeriesState{SeriesState::Finishing{progress}}.progress(), progress);
  // An ending carries no progress, so a reader has to expect an empty value here.
  EXPECT_EQ(SeriesState{SeriesState::Ended{SeriesEnding::noScreenshot()}}.progress(), std::nullopt);
}

}  // namespace
}  // namespace quorvel
