/*
 * Checks how frame samples become seconds per picture state, counts per status and counts per
 * picture size. The tally tests feed samples in turn and then read the totals; a sample's state
 * gathers time only once a later sample or an end time is known. Values that can be stored are
 * also written to JSON, read back and compared with the original.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "VideoAnalysis/FrameTally.h"

namespace quorvel {
namespace {

FrameSample picture(double time, bool uniform, std::int64_t width = 1920, std::int64_t height = 1080) {
  return FrameSample{
      .status = FrameStatus::complete, .width = width, .height = height, .time = time, .isUniform = uniform};
}

TEST(FrameSampleTest, PictureNeedsADeliveringStatusAndASize) {
  // The status alone is not enough: this sample was built without a size, so it has no picture
  // although complete frames normally carry one.
  EXPECT_FALSE(FrameSample::withoutPicture(FrameStatus::complete, 1).hasPicture());
  EXPECT_TRUE((FrameSample{.status = FrameStatus::started, .width = 1, .height = 1}).hasPicture());
  EXPECT_FALSE((FrameSample{.status = FrameStatus::blank, .width = 10, .height = 10}).hasPicture());
  EXPECT_TRUE((FrameSample{.blackBlockShare = 0.6}).isMostlyBlack());

  // Every value differs from the others, so a mix-up of two fields would show. The 4096 has no
  // counterpart in the sample.
  const FrameStatistics statistics{1280, 720, 0.5, 0.2, 77, false, 4096, 0.25};
  const FrameSample sample = FrameSample::measured(FrameStatus::complete, 2.5, statistics);
  EXPECT_EQ(sample, (FrameSample{FrameStatus::complete, 1280, 720, 2.5, 0.5, 0.2, 77, false, 0.25}));
  const nlohmann::json json = sample;
  EXPECT_EQ(json.dump(),
            R"({"blackBlockShare":0.25,"height":720,"isUniform":false,"luminanceMean":0.5,"luminanceStdDev":0.2,)"
            R"("status":"complete","time":2.5,"uniqueColourEstimate":77,"width":1280})");
  EXPECT_EQ(json.get<FrameSample>(), sample);
  nlohmann::json missing = json;
  missing.erase("time");
  EXPECT_THROW(missing.get<FrameSample>(), nlohmann::json::exception);
}

TEST(FrameTallyTest, TimeGoesToTheStateInForce) {
  FrameTally tally;
  // Uniform holds from 0 to 2 and normal from 2 to 5. Blank begins at 5 and has gathered nothing
  // yet, because no later time has been given.
  tally.add(picture(0, true));
  tally.add(picture(2, false));
  tally.add(FrameSample::withoutPicture(FrameStatus::blank, 5));
  EXPECT_DOUBLE_EQ(tally.uniformSeconds(), 2);
  EXPECT_DOUBLE_EQ(tally.normalSeconds(), 3);
  const TimeShares shares = tally.shares(6);
  EXPECT_DOUBLE_EQ(shares.blankSeconds, 1);
  EXPECT_DOUBLE_EQ(shares.pictureSeconds(), 6);
  // Ending at 6 gives 2 s uniform and 1 s blank out of 6 s of picture, so the ratio is 3 / 6.
  EXPECT_EQ(shares.uniformRatio(), 0.5);
  EXPECT_EQ(tally.blankSeconds(), 0) << "shares leave the tally unchanged";

  // An idle frame extends the state; a late one adds no time and keeps the last time, but is counted.
  tally.add(FrameSample::withoutPicture(FrameStatus::idle, 7));
  // The idle frame at 7 has closed 5 to 7 as blank time. This sample lies before 7, yet it still
  // switches the state to normal.
  tally.add(picture(4, false));
  EXPECT_DOUBLE_EQ(tally.blankSeconds(), 2);
  EXPECT_EQ(tally.lastSampleTime(), 7);
  EXPECT_EQ(tally.state(), FrameTally::PictureState::normal);
  EXPECT_EQ(tally.framesDelivered(), 5);
  EXPECT_EQ(tally.idleFrames(), 1);
  EXPECT_EQ(tally.completeFrames(), 3);
  EXPECT_EQ(tally.uniformFrames(), 1);
}

TEST(FrameTallyTest, CountsStatusesSizesAndUnreadablePictures) {
  FrameTally tally;
  for (int index = 0; index < 3; ++index) {
    // Both sizes end up with three frames, so the tie must go to 1920x1080 even though 1280x720
    // comes first in each round.
    tally.add(picture(index, false, 1280, 720));
    tally.add(picture(index, false));
  }
  tally.add(FrameSample::withoutPicture(FrameStatus::started, 4));
  tally.add(FrameSample::withoutPicture(FrameStatus::suspended, 5));
  tally.add(FrameSample::withoutPicture(FrameStatus::stopped, 5));
  tally.add(FrameSample::withoutPicture(FrameStatus::unknown, 5));
  EXPECT_EQ(tally.mostCommonSize(), "1920x1080");
  // The started frame should carry pixels but has no size, which makes it unreadable. The other
  // three statuses promise no picture and are not counted here.
  EXPECT_EQ(tally.unreadablePictures(), 1);
  EXPECT_EQ(tally.startedFrames(), 1);
  EXPECT_EQ(tally.suspendedFrames() + tally.stoppedFrames() + tally.unknownFrames(), 3);
  EXPECT_EQ(tally.state(), FrameTally::PictureState::none);
  EXPECT_EQ(FrameTally().mostCommonSize(), std::nullopt);

  const nlohmann::json json = tally;
  EXPECT_EQ(json["sizeCounts"], (nlohmann::json{{"1280x720", 3}, {"1920x1080", 3}}));
  EXPECT_EQ(json["state"], "none");
  EXPECT_EQ(json.get<FrameTally>(), tally);
  // A tally without samples leaves the key out instead of writing null, and the reader must accept
  // its absence.
  EXPECT_FALSE(nlohmann::json(FrameTally()).contains("lastSampleTime"));
  EXPECT_EQ(nlohmann::json(FrameTally()).get<FrameTally>(), FrameTally());
}

TEST(TimeSharesTest, NoPictureTimeHasNoRatio) {
  const TimeShares shares{.noPictureSeconds = 4};
  EXPECT_EQ(shares.pictureSeconds(), 0);
  // With no picture time there is nothing to divide by, so the ratio is absent rather than 0 or
  // NaN.
  EXPECT_EQ(shares.uniformRatio(), std::nullopt);
  EXPECT_EQ(nlohmann::json(shares).get<TimeShares>(), shares);
}

}  // namespace
}  // namespace quorvel
