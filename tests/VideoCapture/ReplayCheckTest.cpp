/*
 * Records short synthetic movies and has ReplayCheck::detect judge them after the fact, with a
 * configuration scaled down to fit their six seconds. The variants differ from one base recording
 * in a single respect, picture or sound, so each verdict can be put down to that. The last test
 * gives it a file that is no movie and reads the log.
 */
#include "VideoCapture/ReplayCheck.h"

#include <gtest/gtest.h>

#include "CapturedSamples.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "SyntheticRecording.h"

namespace quorvel {
namespace {

using ::quorvel::testing::SyntheticRecording;
using ::quorvel::testing::TemporaryFolder;

// A two-second window that judges a second of picture, so that short movies show the verdicts.
ProtectedContentMonitor::Configuration replayTestConfiguration() {
  VerdictRules rules = VerdictRules::standard;
  // Only the minimum duration departs from the standard rules.
  rules.minimumDurationSeconds = 1.0;
  return ProtectedContentMonitor::Configuration::clamped(2.0, rules, 1.0, 0, 1.0);
}

SyntheticRecording blackAfterThreeSeconds() {
  SyntheticRecording recording;
  recording.seconds = 6;
  recording.width = 160;
  recording.height = 120;
  const auto black = ::quorvel::testing::colourPicture(160, 120, 0, 0, 0);
  recording.picture = [black](int frame) -> std::shared_ptr<const CapturedPicture> {
    // At 30 pictures a second, picture 90 is the one at three seconds. Before it each picture is
    // noise seeded with its own number, so the pictures differ; after it one black picture is
    // shared by all.
    if (frame >= 90) return black;
    return ::quorvel::testing::noisePicture(160, 120, static_cast<unsigned>(frame));
  };
  return recording;
}

TEST(ReplayCheckTest, APictureGoneBlackWhileTheSoundPlaysIsDetectedAndANormalOneIsNot) {
  struct Case {
    const char* name;
    SyntheticRecording recording;
    bool detected;
  };
  SyntheticRecording normal = blackAfterThreeSeconds();
  normal.picture = nullptr;
  // Black like the first case but without the app's sound, so a black picture alone must not lead
  // to a detection.
  SyntheticRecording microphoneOnly = blackAfterThreeSeconds();
  microphoneOnly.sound = false;
  const std::vector<Case> cases = {
      {"black while sound plays", blackAfterThreeSeconds(), true},
      {"normal picture", normal, false},
      {"black with only the microphone's sound", microphoneOnly, false},
  };
  for (const Case& example : cases) {
    SCOPED_TRACE(example.name);
    TemporaryFolder folder;
    ::quorvel::testing::recordSyntheticMovie(folder / "movie.mov", example.recording);
    const auto detection = ReplayCheck::detect(folder / "movie.mov", replayTestConfiguration(), 6);
    EXPECT_EQ(detection.has_value(), example.detected);
    if (detection) {
      // The picture turns black at 3.0, so the detection must come later, while what is kept may
      // run at most 0.1 seconds, or three pictures, past that point.
      EXPECT_GT(detection->detectedAt, 3.0);
      EXPECT_TRUE(detection->hasRealPicture);
      EXPECT_LE(detection->keepUntil, 3.1);
    }
  }
}

TEST(ReplayCheckTest, AFileThatIsNoMovieIsJudgedNeverAndSaidOnce) {
  TemporaryFolder folder;
  ::quorvel::testing::writeFile(folder / "notes.mov", "not a movie");
  // Made before the call, so that it is there to catch the message.
  const QuorvelCore::LogCapture log;
  EXPECT_FALSE(ReplayCheck::detect(folder / "notes.mov", replayTestConfiguration(), 0.5));
  // Comparing the whole list also fails if the message is logged twice.
  EXPECT_EQ(log.messages("video"),
            std::vector<std::string>{"an unfinished recording could not be read back for the detector"});
}

}  // namespace
}  // namespace quorvel
