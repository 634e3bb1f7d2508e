#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "QuorvelCore/Product/ProductIdentity.h"
#include "VideoRecorderModel/CaptureBackends.h"
#include "VideoRecorderModel/ClipMark.h"

namespace quorvel {
namespace {

TEST(CaptureTimeTest, FromSecondsRoundsToNanoseconds) {
  EXPECT_EQ(CaptureTime::fromSeconds(1.5), (CaptureTime{1'500'000'000, 1'000'000'000}));
  EXPECT_EQ(CaptureTime::fromSeconds(-0.0000000005), (CaptureTime{-1, 1'000'000'000}));
  EXPECT_EQ(CaptureTime::fromSeconds(1.5).seconds(), 1.5);
  EXPECT_NE((CaptureTime{1, 2}), (CaptureTime{2, 4}));
}

TEST(CaptureTimeTest, UnrepresentableTimesAreInvalid) {
  for (double seconds : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), 9.3e9, -9.3e9}) {
    EXPECT_FALSE(CaptureTime::fromSeconds(seconds).isValid()) << seconds;
  }
  EXPECT_TRUE(CaptureTime::fromSeconds(9.2e9).isValid());
  EXPECT_TRUE(std::isnan(CaptureTime::invalid().seconds()));
  EXPECT_FALSE((CaptureTime{5, 0}).isValid());
  EXPECT_FALSE((CaptureTime{5, -3}).isValid());
  EXPECT_TRUE(std::isnan((CaptureTime{5, -3}).seconds()));
}

TEST(CaptureProblemsTest, Descriptions) {
  EXPECT_EQ(WindowCaptureError::failed("stream broke").reason(), "stream broke");
  EXPECT_EQ(WindowCaptureError::permissionDenied().reason(),
            "Screen Recording is not allowed for " + ProductIdentity::current().name + ".");
  EXPECT_EQ(WindowCaptureError::sourceUnavailable().reason(), "The chosen window is no longer available.");
  EXPECT_EQ(WindowSoundError::appNotPlaying().reason(), "The app is not playing anything right now.");
  EXPECT_EQ(WindowSoundError::permissionTimedOut().reason(),
            "The sound server did not let this app's sound be recorded.");
  EXPECT_NE(WindowSoundError::failed("a"), WindowSoundError::failed("b"));
}

TEST(ClipMarkTest, TextIsReadOnceAndTheChoiceDecides) {
  EXPECT_EQ(&ClipMark::text(), &ClipMark::text());
  EXPECT_EQ(ClipMark::text(), ProductIdentity::current().cornerMarkText());
  EXPECT_TRUE(ClipMark::isDrawn(true));
  EXPECT_FALSE(ClipMark::isDrawn(false));
}

}  // namespace
}  // namespace quorvel
