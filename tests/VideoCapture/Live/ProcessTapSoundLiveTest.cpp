// Taps a sine player of our own on a PulseAudio daemon of the test's own, through the live catalog
// and capture back end, as a recording of another app's sound does.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <numbers>

#include "AudioHardware/Live/LiveAudioHardware.h"
#include "Capture/Live/PulseTestServer.h"
#include "CollectingSoundHandler.h"
#include "MediaModel/HostTicks.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "SourceCatalog/AudioSourceCatalog.h"
#include "SourceCatalog/Live/LiveProcessInfoProvider.h"
#include "Support/TaskEnd.h"
#include "VideoCapture/HostNanoseconds.h"
#include "VideoCapture/TapSound/ProcessTapSoundBackend.h"

namespace quorvel {
namespace {

using ::quorvel::testing::CollectingSoundHandler;
using ::quorvel::testing::endedWith;
using ::quorvel::testing::eventually;

// The amplitude of the tone in the left channel of interleaved stereo at 48 kHz.
double tapLiveAmplitude(const std::vector<float>& stereo, double frequency) {
  double real = 0;
  double imaginary = 0;
  const std::size_t frames = stereo.size() / 2;
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const double phase = 2 * std::numbers::pi * frequency * static_cast<double>(frame) / 48000;
    real += stereo[frame * 2] * std::cos(phase);
    imaginary += stereo[frame * 2] * std::sin(phase);
  }
  return 2 * std::hypot(real, imaginary) / static_cast<double>(frames);
}

TEST(ProcessTapSoundLiveTest, AnotherAppsToneReachesTheHandlerInTimedStereoBlocks) {
  testing::TemporaryFolder folder;
  testing::PulseTestServer server(folder.path());
  ASSERT_TRUE(server.start());
  const pid_t player = server.startPlayer({"1000:0.5"});
  const auto provider = std::make_shared<LiveProcessInfoProvider>();
  std::optional<VideoSoundApp> app;
  ASSERT_TRUE(eventually([&] {
    const auto sources = endedWith(
        spawn(globalExecutor(), AudioSourceCatalog::read(provider, LiveAudioHardware::shared(), globalExecutor())),
        "the reading");
    if (!sources) return false;
    for (const AudioSource& source : *sources) {
      if (std::ranges::find(source.memberPIDs, player) != source.memberPIDs.end() && source.isRunningOutput) {
        app = VideoSoundApp{source.id, source.displayName, source.bundleID};
      }
    }
    return app.has_value();
  })) << "the player never played in the catalog";

  auto handler = std::make_shared<CollectingSoundHandler>();
  std::mutex heardLock;
  std::vector<WindowSoundEvent> events;
  ProcessTapSoundBackend backend(ProcessTapSoundBackend::Environment::live(provider));
  const std::int64_t before = static_cast<std::int64_t>(HostTicks::now());
  auto started = endedWith(spawn(globalExecutor(), backend.startSound(*app, handler,
                                                                      [&](WindowSoundEvent event) {
                                                                        const std::scoped_lock lock(heardLock);
                                                                        events.push_back(event);
                                                                      })),
                           "the start");
  ASSERT_TRUE(started) << started.error().reason();

  std::vector<float> stereo;
  const bool heard = eventually([&] {
    stereo.clear();
    for (const auto& block : handler->blocks()) {
      const auto samples = block->floatSamples();
      stereo.insert(stereo.end(), samples.begin(), samples.end());
    }
    return stereo.size() >= 2 * 48000;
  });
  // Stopped first: the run calls back into this test's locals.
  endedWith(spawn(globalExecutor(), (*started)->stop()), "the stop");
  ASSERT_TRUE(heard) << "the handler never got a second of sound";

  const auto blocks = handler->blocks();
  for (std::size_t index = 0; index < blocks.size(); ++index) {
    ASSERT_EQ(blocks[index]->channelCount, 2);
    ASSERT_EQ(blocks[index]->sampleRate, 48000);
    if (index == 0) continue;
    const auto& previous = *blocks[index - 1];
    // Each block follows the one before on the host clock, without overlap.
    const std::int64_t previousEnd = *hostNanoseconds(previous.presentationTime) +
                                     nanosecondsOfSeconds(static_cast<double>(previous.frameCount) / 48000);
    EXPECT_GE(*hostNanoseconds(blocks[index]->presentationTime), previousEnd);
  }
  // Stamped on the host clock that also stamps the pictures: within the seconds the test ran.
  EXPECT_GT(*hostNanoseconds(blocks.front()->presentationTime), before - nanosecondsPerSecond);
  EXPECT_LT(*hostNanoseconds(blocks.back()->presentationTime), static_cast<std::int64_t>(HostTicks::now()));
  // The tone after its first half second, at the level it was played.
  const std::vector<float> steady(stereo.begin() + 48000, stereo.end());
  EXPECT_NEAR(tapLiveAmplitude(steady, 1000), 0.5, 0.03);
  EXPECT_LT(tapLiveAmplitude(steady, 440), 0.005);
  const std::scoped_lock lock(heardLock);
  EXPECT_EQ(events, std::vector<WindowSoundEvent>{WindowSoundEvent::heard});
}

}  // namespace
}  // namespace quorvel
