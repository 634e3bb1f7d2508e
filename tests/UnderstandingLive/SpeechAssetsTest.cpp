/*
 * Checks which speech asset states are reported for a language, and what an installation returns
 * and logs. Every case sets assets built with the default model against assets pointed at a path
 * that does not exist, so a pass needs the default model's files on the machine. Each task goes
 * through runToEnd, which gives the value the expectations compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "RunToEnd.h"
#include "UnderstandingLive/LiveSpeechAssets.h"
#include "UnderstandingLive/LiveSpeechFileRecogniser.h"

namespace quorvel {
namespace {

using testing::TemporaryFolder;

TEST(SpeechAssetsTest, StatesFollowTheLanguageAndTheModelFiles) {
  TemporaryFolder folder;
  LiveSpeechAssets installed;
  // Nothing creates this path inside the new folder, so the model cannot be found there.
  LiveSpeechAssets missing(SpeechModel{folder / "no model here"});
  LiveSpeechFileRecogniser recogniser;

  struct Case {
    std::string language;
    bool served;
  };
  // Letter case is ignored and subtags are split at hyphens: "EN-us" is served while "en_US" is
  // not. Plain "en" is served, but another region such as "en-GB" is not.
  const std::vector<Case> cases = {
      {"en", true}, {"en-US", true},  {"EN-us", true},  {"en-US-u-va-posix", true}, {"en-US-POSIX", true},
      {"C", true},  {"POSIX", true},  {"en-GB", false}, {"fr-FR", false},           {"de", false},
      {"", false},  {"en_US", false}, {"x", false},
  };
  for (const Case& c : cases) {
    const SpeechAssetState expected = c.served ? SpeechAssetState::installed : SpeechAssetState::notSupported;
    EXPECT_EQ(testing::runToEnd(installed.state(c.language)), expected) << c.language;
    EXPECT_EQ(testing::runToEnd(recogniser.assetState(c.language)), expected) << c.language;
    // The language is judged before the model files: "fr-FR" stays notSupported here, and only a
    // served language gives notInstalled.
    EXPECT_EQ(testing::runToEnd(missing.state(c.language)),
              c.served ? SpeechAssetState::notInstalled : SpeechAssetState::notSupported)
        << c.language;
  }
}

TEST(SpeechAssetsTest, InstallingReportsWhatIsThereAndDownloadsNothing) {
  TemporaryFolder folder;
  LiveSpeechAssets installed;
  LiveSpeechAssets missing(SpeechModel{folder / "no model here"});
  int progressCalls = 0;
  const auto progress = [&progressCalls](double) { ++progressCalls; };
  using Installation = Expected<SpeechAssetState, UnderstandingError>;

  {
    QuorvelCore::LogCapture capture;
    EXPECT_EQ(testing::runToEnd(installed.install("fr", progress)), Installation(SpeechAssetState::notSupported));
    // An unsupported language ends the installation before anything is logged.
    EXPECT_TRUE(capture.records().empty());
  }
  {
    QuorvelCore::LogCapture capture;
    EXPECT_EQ(testing::runToEnd(installed.install("en-US", progress)), Installation(SpeechAssetState::installed));
    EXPECT_EQ(capture.messages("UnderstandingLive"),
              (std::vector<std::string>{"installing the speech asset, asked by the person",
                                        "the speech asset's state after the installation: installed"}));
  }
  {
    QuorvelCore::LogCapture capture;
    EXPECT_EQ(testing::runToEnd(missing.install("en", progress)), Installation(SpeechAssetState::notInstalled));
    const auto messages = capture.messages("UnderstandingLive");
    // Stops the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "the speech asset's state after the installation: notInstalled");
  }
  // The counter is shared by all three installations, so one progress report from any of them
  // fails the test.
  EXPECT_EQ(progressCalls, 0);
}

}  // namespace
}  // namespace quorvel
