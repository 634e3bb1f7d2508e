/*
 * Checks which frame statuses promise a picture and how a status is read from and written to plain
 * text and JSON.
 */
#include "VideoAnalysis/FrameStatus.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quorvel {
namespace {

TEST(FrameStatusTest, OnlyCompleteAndStartedFramesCarryPixels) {
  for (FrameStatus status : allFrameStatuses) {
    EXPECT_EQ(deliversPicture(status), status == FrameStatus::complete || status == FrameStatus::started)
        << toString(status);
  }
}

TEST(FrameStatusTest, RawTextsReadExactly) {
  EXPECT_EQ(frameStatusFromString("suspended"), FrameStatus::suspended);
  EXPECT_EQ(frameStatusFromString("unknown"), FrameStatus::unknown);
  // Matching is case-sensitive. Plain text that names no status gives an empty optional, while the
  // JSON reader below throws type_error for an unknown text or a number.
  EXPECT_EQ(frameStatusFromString("Complete"), std::nullopt);
  EXPECT_EQ(nlohmann::json(FrameStatus::blank), "blank");
  EXPECT_EQ(nlohmann::json("stopped").get<FrameStatus>(), FrameStatus::stopped);
  EXPECT_THROW(nlohmann::json("paused").get<FrameStatus>(), nlohmann::json::type_error);
  EXPECT_THROW(nlohmann::json(4).get<FrameStatus>(), nlohmann::json::type_error);
}

}  // namespace
}  // namespace quorvel
