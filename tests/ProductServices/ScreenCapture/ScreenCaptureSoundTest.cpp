// A recording's sound on a PulseAudio daemon and an X display of the test's own: a helper program
// plays a tone and claims a window, another plays a second tone, and this process plays a third that
// no recording may hear.
#include <gtest/gtest.h>
#include <pulse/simple.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

#include "Live/PulseTestServer.h"
#include "MovieFacts.h"
#include "ProductServices/ScreenCapture/ScreenCaptureBackend.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Recording/Doubles/CollectingVideoLibrarySink.h"
#include "ScreenCapture/StreamFrames.h"
#include "SourceCatalog/Live/LiveProcessInfoProvider.h"
#include "VideoCapture/LiveVideoPlatform.h"
#include "VideoEngine/WindowVideoEngine.h"
#include "X11/ScreenFixture.h"

namespace quorvel::testing {
namespace {

constexpr double appTone = 1000;
constexpr double otherTone = 440;
constexpr double ownTone = 2500;

// Of the first channel of interleaved samples at 48 kHz.
double soundAmplitude(const std::vector<float>& samples, double frequency, std::size_t channels = 2) {
  double real = 0;
  double imaginary = 0;
  const std::size_t frames = samples.size() / channels;
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const double phase = 2 * std::numbers::pi * frequency * static_cast<double>(frame) / 48000;
    real += samples[frame * channels] * std::cos(phase);
    imaginary += samples[frame * channels] * std::sin(phase);
  }
  return 2 * std::hypot(real, imaginary) / static_cast<double>(std::max<std::size_t>(frames, 1));
}

// A tone played by this very process for as long as it lives.
class OwnTone {
 public:
  OwnTone() : thread_([this] { play(); }) {}
  ~OwnTone() {
    stopping_ = true;
    thread_.join();
  }

 private:
  void play() {
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, 48000, 2};
    pa_simple* stream = pa_simple_new(nullptr, "own tone", PA_STREAM_PLAYBACK, PulseTestServer::sinkName, "tone",
                                      &format, nullptr, nullptr, nullptr);
    if (stream == nullptr) return;
    std::vector<float> block(2 * 960);
    for (std::int64_t frame = 0; !stopping_;) {
      for (std::size_t index = 0; index < block.size(); index += 2, ++frame) {
        const double phase = 2 * std::numbers::pi * ownTone * static_cast<double>(frame) / 48000;
        block[index] = block[index + 1] = static_cast<float>(0.3 * std::sin(phase));
      }
      if (pa_simple_write(stream, block.data(), block.size() * sizeof(float), nullptr) < 0) break;
    }
    pa_simple_free(stream);
  }

  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

class ScreenCaptureSoundTest : public ScreenFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(sound.start()); }

  TemporaryFolder folder;
  PulseTestServer sound{folder.path()};
  std::shared_ptr<ContentFilterRegistry> registry = std::make_shared<ContentFilterRegistry>();
  ScreenCaptureBackend backend{registry,
                               ProcessTapSoundBackend::Environment::live(std::make_shared<LiveProcessInfoProvider>()),
                               server.display(), marker};

  Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError> start(
      const ContentFilter& filter, const std::shared_ptr<StreamFrames>& frames,
      std::optional<VideoMicrophone> microphone = std::nullopt) {
    VideoSource source;
    source.id = Uuid::random();
    registry->park(filter, source.id);
    const WindowCaptureConfiguration configuration{
        64, 64, VideoFrameRate::fps30, true, std::move(microphone), false, std::nullopt};
    auto started =
        blockingWait(spawn(globalExecutor(), backend.startCapture(source, configuration, frames)), livePatience);
    EXPECT_TRUE(started.has_value());
    return started ? *started : unexpected(WindowCaptureError::failed("no answer"));
  }

  static void stop(WindowCaptureRun& run, StreamFrames& frames) {
    EXPECT_TRUE(blockingWait(spawn(globalExecutor(), run.stop()), livePatience));
    frames.markStopped();
  }

  // What the recording of the filter heard in two seconds after the first half.
  std::vector<float> recorded(const ContentFilter& filter) {
    auto frames = std::make_shared<StreamFrames>();
    auto run = start(filter, frames);
    EXPECT_TRUE(run.has_value()) << (run ? "" : run.error().reason());
    if (!run) return {};
    EXPECT_TRUE(frames->waitUntil([&] { return frames->stereo.size() >= 2 * 48000 * 5 / 2; }));
    stop(**run, *frames);
    return std::vector<float>(frames->stereo.begin() + 48000, frames->stereo.end());
  }
};

TEST_F(ScreenCaptureSoundTest, AWindowHearsItsAppAndADisplayEveryoneButUs) {
  const pid_t app = sound.startPlayer({"1000:0.4"});
  sound.startPlayer({"440:0.4"});
  const OwnTone own;
  const xcb_window_t window = client.create({.rect = {10, 10, 64, 64}, .processID = static_cast<std::uint32_t>(app)});
  // Until every player's stream runs.
  ASSERT_TRUE(eventually([&] {
    const auto inputs = sound.pactl({"list", "short", "sink-inputs"});
    return inputs && std::count(inputs->begin(), inputs->end(), '\n') >= 3;
  }));

  const auto windowSound = recorded({ContentFilter::Window{WindowID{window}, app}, {}});
  EXPECT_GT(soundAmplitude(windowSound, appTone), 0.3);
  EXPECT_LT(soundAmplitude(windowSound, otherTone), 0.01);
  EXPECT_LT(soundAmplitude(windowSound, ownTone), 0.01);

  const auto windows = lister();
  ASSERT_TRUE(windows->listContent().has_value());
  const auto display = windows->displayFilter(windows->content()->displays.at(0));
  ASSERT_TRUE(display.has_value());
  const auto displaySound = recorded({ContentFilter::Display{*display, {}}, {}});
  EXPECT_GT(soundAmplitude(displaySound, appTone), 0.3);
  EXPECT_GT(soundAmplitude(displaySound, otherTone), 0.3);
  EXPECT_LT(soundAmplitude(displaySound, ownTone), 0.01);
}

}  // namespace
}  // namespace quorvel::testing

namespace quorvel::testing {
namespace {

TEST_F(ScreenCaptureSoundTest, TheMicrophoneIsRecordedFromItsSourceAndAMissingOneIsUnavailable) {
  ASSERT_TRUE(sound.pactl({"load-module", "module-sine-source", "source_name=quorvel_microphone", "frequency=700"}));
  const xcb_window_t window = client.create({.rect = {10, 10, 64, 64}});
  const ContentFilter filter{ContentFilter::Window{WindowID{window}, -1}, {}};

  auto frames = std::make_shared<StreamFrames>();
  auto run = start(filter, frames, VideoMicrophone{"quorvel_microphone"});
  ASSERT_TRUE(run.has_value()) << run.error().reason();
  EXPECT_TRUE(frames->waitUntil([&] { return frames->microphone.size() >= 48000 * 3 / 2; }));
  stop(**run, *frames);
  const std::vector<float> steady(frames->microphone.begin() + 24000, frames->microphone.end());
  EXPECT_GT(soundAmplitude(steady, 700, 1), 0.1);
  EXPECT_TRUE(frames->stereo.empty()) << "a window that names no process brings no app sound";

  EXPECT_EQ(start(filter, std::make_shared<StreamFrames>(), VideoMicrophone{"no_such_microphone"}),
            unexpected(WindowCaptureError::microphoneUnavailable()));
}

}  // namespace
}  // namespace quorvel::testing

namespace quorvel::testing {
namespace {

// The recording engine of the running application over the screen capture back end.
class ScreenRecordingTest : public ScreenCaptureSoundTest {
 protected:
  SerialExecutor queue{"test.video.engine"};
  std::shared_ptr<WindowVideoEngine> engine = makeEngine();

  std::shared_ptr<WindowVideoEngine> makeEngine() {
    std::filesystem::create_directories(folder.path() / "Library");
    WindowVideoEngine::Environment environment(
        std::make_shared<ScreenCaptureBackend>(
            registry, ProcessTapSoundBackend::Environment::live(std::make_shared<LiveProcessInfoProvider>()),
            server.display(), marker),
        liveVideoPlatform());
    environment.library = std::make_shared<CollectingVideoLibrarySink>();
    environment.trash = nullptr;
    environment.availableBytes = [](const std::filesystem::path&) { return std::optional<std::int64_t>(); };
    return std::make_shared<WindowVideoEngine>(queue, folder.path() / "Journals", std::move(environment));
  }

  // A window of stripes, since a picture of one colour reads as blank, parked for a recording.
  VideoSource stripedWindow(std::int32_t processID) {
    const xcb_window_t window = client.create(
        {.rect = {40, 40, 320, 240}, .title = "Tone", .processID = static_cast<std::uint32_t>(processID)});
    PixelImage stripes{320, 240, 1280, PixelBytes(std::vector<std::uint8_t>(1280 * 240, 0))};
    const auto bytes = stripes.bgra.mutableBytes();
    for (std::size_t byte = 0; byte < bytes.size(); byte += 4) bytes[byte + byte / 1280 % 3] = 0xFF;
    client.draw(window, stripes);
    const VideoSource source = VideoSource::fromOverlayWindow(
        OverlayWindow{window, "Tone", "Player", std::nullopt, 320, 240}, 320, 240, 1, Uuid::random());
    registry->park({ContentFilter::Window{WindowID{window}, processID}, {}}, source.id);
    return source;
  }

  void record(const VideoSource& source, VideoSoundSource sound, std::optional<VideoMicrophone> microphone) {
    VideoRecordingRequest request;
    request.source = source;
    request.format = {VideoCodec::h264, VideoFrameRate::fps30, VideoResolution::native};
    request.sound = std::move(sound);
    request.microphone = std::move(microphone);
    request.libraryRoot = folder.path() / "Library";
    ASSERT_TRUE(blockingWait(spawn(globalExecutor(), engine->start(request)), livePatience));
  }

  VideoRecorderSnapshot snapshot() {
    const auto now = blockingWait(spawn(globalExecutor(), engine->currentSnapshot()), livePatience);
    EXPECT_TRUE(now.has_value());
    return now.value_or(VideoRecorderSnapshot{});
  }

  static std::string problemText(const VideoRecorderSnapshot& snapshot) {
    if (!snapshot.problem) return "no problem";
    return std::to_string(static_cast<int>(snapshot.problem->kind)) + " " + snapshot.problem->detail.value_or("");
  }
};

TEST_F(ScreenRecordingTest, AWindowRecordingWithItsAppsToneAndAMicrophoneIsAMovieOfThreeTracks) {
  // A microphone that delivers as steadily as a real one: a tone into a sink of its own, recorded from
  // that sink's monitor (the sine source hands over seconds at a time).
  ASSERT_TRUE(sound.pactl(
      {"load-module", "module-null-sink", "sink_name=quorvel_voice", "format=float32le", "rate=48000", "channels=1"}));
  sound.startPlayer({"700:0.3"}, "quorvel_voice");
  const pid_t app = sound.startPlayer({"1000:0.4"});
  const VideoSource source = stripedWindow(app);
  ASSERT_TRUE(eventually([&] {
    const auto inputs = sound.pactl({"list", "short", "sink-inputs"});
    return inputs && std::count(inputs->begin(), inputs->end(), '\n') >= 2;
  }));

  record(source, VideoSoundSource::windowApp(), VideoMicrophone{"quorvel_voice.monitor"});
  ASSERT_TRUE(eventually([&] {
    const VideoRecorderSnapshot now = snapshot();
    EXPECT_TRUE(now.phase == VideoRecorderPhase::recording || now.phase == VideoRecorderPhase::starting)
        << problemText(now);
    return now.recordedSeconds >= 3;
  }));
  ASSERT_TRUE(blockingWait(spawn(globalExecutor(), engine->stop()), livePatience));
  ASSERT_TRUE(blockingWait(spawn(globalExecutor(), engine->untilIdle()), livePatience));
  const VideoRecorderSnapshot ended = snapshot();
  ASSERT_TRUE(ended.lastSaved) << problemText(ended);
  const SavedVideo& saved = *ended.lastSaved;
  EXPECT_TRUE(saved.recordedMicrophone);

  const auto tracks = movieFacts(saved.fileURL);
  ASSERT_TRUE(tracks);
  ASSERT_EQ(tracks->size(), 3u);
  EXPECT_EQ((*tracks)[0].kind, "video");
  EXPECT_EQ((*tracks)[0].width, 320);
  EXPECT_EQ((*tracks)[1].codec, "aac");
  EXPECT_EQ((*tracks)[2].name, "Microphone");
  // A still window's picture is written once a second, so the sound tracks tell the movie's length.
  EXPECT_GE((*tracks)[0].end, saved.duration);
  EXPECT_NEAR((*tracks)[1].end, saved.duration, 1.0 / 30) << "the movie is as long as the recording";
  EXPECT_NEAR((*tracks)[2].end, saved.duration, 1.0 / 30);
}

TEST_F(ScreenRecordingTest, ClosingTheWindowEndsTheRecordingAndKeepsIt) {
  const VideoSource source = stripedWindow(-1);
  record(source, VideoSoundSource::none(), std::nullopt);
  ASSERT_TRUE(eventually([&] { return snapshot().recordedSeconds >= 1.5; }));
  xcb_destroy_window(client.xcb(), static_cast<xcb_window_t>(*source.windowID));
  client.sync();

  ASSERT_TRUE(eventually([&] { return snapshot().phase == VideoRecorderPhase::idle; }));
  const VideoRecorderSnapshot ended = snapshot();
  ASSERT_TRUE(ended.problem) << problemText(ended);
  EXPECT_EQ(ended.problem->kind, VideoRecorderProblem::Kind::captureEnded);
  EXPECT_TRUE(ended.problem->saved);
  ASSERT_TRUE(ended.lastSaved);
  const auto tracks = movieFacts(ended.lastSaved->fileURL);
  ASSERT_TRUE(tracks);
  ASSERT_FALSE(tracks->empty());
  EXPECT_EQ((*tracks)[0].kind, "video");
  EXPECT_GE(ended.lastSaved->duration, 1.5);
}

}  // namespace
}  // namespace quorvel::testing
