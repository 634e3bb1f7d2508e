#include <gtest/gtest.h>

#include "VideoRecorderModel/VideoCapabilities.h"
#include "VideoRecorderModel/VideoRecorderPhase.h"
#include "VideoRecorderModel/VideoRecorderProblem.h"
#include "VideoRecorderModel/VideoSound.h"

namespace quorvel {
namespace {

TEST(RecorderValuesTest, PhasesBusyAndCapturing) {
  EXPECT_EQ(videoRecorderPhaseFromString("idle"), VideoRecorderPhase::idle);
  EXPECT_EQ(videoRecorderPhaseFromString("Idle"), std::nullopt);
  EXPECT_EQ(videoRecorderPhaseFromString("stopped"), std::nullopt);
  for (VideoRecorderPhase phase : allVideoRecorderPhases) {
    EXPECT_EQ(isBusy(phase), phase != VideoRecorderPhase::idle) << toString(phase);
    EXPECT_EQ(isCapturing(phase), phase == VideoRecorderPhase::recording || phase == VideoRecorderPhase::paused)
        << toString(phase);
  }
  EXPECT_EQ(videoRecorderNoticeFromString("soundEnded"), VideoRecorderNotice::soundEnded);
  EXPECT_EQ(videoSoundEvidenceFromString("SilentWhilePlaying"), std::nullopt);
}

TEST(RecorderValuesTest, SoundSourceCases) {
  const VideoSoundApp player{"player", "Player", std::nullopt};
  EXPECT_FALSE(VideoSoundSource::app(player).comesWithTheCapture());
  EXPECT_EQ(VideoSoundSource::app(player).app(), player);
  EXPECT_TRUE(VideoSoundSource::windowApp().comesWithTheCapture());
  EXPECT_TRUE(VideoSoundSource::system().comesWithTheCapture());
  EXPECT_FALSE(VideoSoundSource::none().comesWithTheCapture());
  EXPECT_EQ(VideoSoundSource::none().app(), std::nullopt);
  EXPECT_NE(VideoSoundSource::app(player), VideoSoundSource::app({"player", "Player", "org.example.player"}));
  EXPECT_EQ(VideoMicrophone::systemDefault().deviceID, std::nullopt);
}

TEST(RecorderValuesTest, DefaultCodecFollowsTheHardwareOnly) {
  EXPECT_EQ(VideoCapabilities::notAsked().defaultCodec(), VideoCodec::h264);
  EXPECT_EQ((VideoCapabilities{true, false}).defaultCodec(), VideoCodec::hevc);
}

TEST(RecorderValuesTest, ProblemsCompareByCaseAndPayload) {
  EXPECT_EQ(VideoRecorderProblem::protectedContent(3), VideoRecorderProblem::protectedContent(3));
  EXPECT_NE(VideoRecorderProblem::protectedContent(3), VideoRecorderProblem::protectedContent(4));
  EXPECT_NE(VideoRecorderProblem::diskFull("/m"), VideoRecorderProblem::diskFullWhileRecording("/m"));
  EXPECT_NE(VideoRecorderProblem::captureEnded(true, std::nullopt), VideoRecorderProblem::captureEnded(true, ""));
}

}  // namespace
}  // namespace quorvel
