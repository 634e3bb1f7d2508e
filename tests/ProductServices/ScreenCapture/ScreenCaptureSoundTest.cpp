// A recording's sound on a PulseAudio daemon and an X display of the test's own: a helper program
// plays a tone and claims a window, another plays a second tone, and this process plays a third that
// no recording may hear.
#include <gtest/gtest.h>
#include <pulse/simple.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AudioHardware/Live/LiveAudioHardware.h"
#include "Live/PulseTestServer.h"
#include "MovieFacts.h"
#include "MovieFiles/MovieSoundReader.h"
#include "ProductServices/ScreenCapture/ScreenCaptureBackend.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Recording/Doubles/CollectingVideoLibrarySink.h"
#include "ScreenCapture/StreamFrames.h"
#include "SourceCatalog/Live/LiveProcessInfoProvider.h"
#include "Support/TaskEnd.h"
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

// The tone's amplitude in the tenth of a second where it is loudest. A player that a loaded machine
// starves leaves gaps, and each gap shifts the tone's phase, so a measure over the whole stretch falls
// although the recording lost nothing it was given; within a tenth every tone here is whole periods.
double loudestAmplitude(const std::vector<float>& samples, double frequency) {
  constexpr std::size_t tenth = 2 * 48000 / 10;
  double loudest = 0;
  for (std::size_t start = 0; start + tenth <= samples.size(); start += tenth) {
    const std::vector<float> part(samples.begin() + static_cast<std::ptrdiff_t>(start),
                                  samples.begin() + static_cast<std::ptrdiff_t>(start + tenth));
    loudest = std::max(loudest, soundAmplitude(part, frequency));
  }
  return loudest;
}

// Finds, in the growing samples of a recording, the first quarter second in which every one of the
// tones is heard: on a loaded machine a tapped program's sound, or a microphone's, may join a moment
// after the recording started.
class Onset {
 public:
  Onset(std::size_t channels, std::vector<double> tones) : channels_(channels), tones_(std::move(tones)) {}

  // The `seconds` from the onset on, once the samples hold them.
  std::optional<std::vector<float>> after(const std::vector<float>& samples, std::size_t seconds) {
    const std::size_t quarter = channels_ * 48000 / 4;
    for (; !found_ && checked_ + quarter <= samples.size(); checked_ += quarter) {
      const std::vector<float> part(samples.begin() + static_cast<std::ptrdiff_t>(checked_),
                                    samples.begin() + static_cast<std::ptrdiff_t>(checked_ + quarter));
      if (std::ranges::all_of(tones_, [&](double tone) { return soundAmplitude(part, tone, channels_) > 0.05; })) {
        found_ = checked_;
      }
    }
    const std::size_t wanted = seconds * 4 * quarter;
    if (!found_ || samples.size() < *found_ + wanted) return std::nullopt;
    const auto from = samples.begin() + static_cast<std::ptrdiff_t>(*found_);
    return std::vector<float>(from, from + static_cast<std::ptrdiff_t>(wanted));
  }

 private:
  std::size_t channels_;
  std::vector<double> tones_;
  std::size_t checked_ = 0;
  std::optional<std::size_t> found_;
};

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

// Records the test sink in steps of 10 ms for as long as it lives, as a sound card's sink plays for the
// programs that record it. The null sink renders two seconds ahead until a stream asks for less, and
// takes the smaller steps only from its next render on: a capture started before then hears nothing
// for up to two seconds. Made once the sink renders in those steps.
class SinkInSmallSteps {
 public:
  SinkInSmallSteps() : thread_([this] { record(); }) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stepping_ || ended_; });
  }
  ~SinkInSmallSteps() {
    stopping_ = true;
    thread_.join();
  }
  SinkInSmallSteps(const SinkInSmallSteps&) = delete;
  SinkInSmallSteps& operator=(const SinkInSmallSteps&) = delete;

  bool stepping() {
    std::lock_guard lock(mutex_);
    return stepping_;
  }

  // Returns once the sink has rendered `count` more steps; false when it can no longer be recorded.
  bool waitSteps(std::int64_t count) {
    std::unique_lock lock(mutex_);
    const std::int64_t until = steps_ + count;
    changed_.wait(lock, [&] { return steps_ >= until || ended_; });
    return steps_ >= until;
  }

 private:
  void record() {
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, 48000, 2};
    constexpr std::uint32_t any = UINT32_MAX;
    const pa_buffer_attr sizes{any, any, any, any, 480 * 2 * sizeof(float)};
    const std::string monitor = std::string(PulseTestServer::sinkName) + ".monitor";
    pa_simple* stream = pa_simple_new(nullptr, "small steps", PA_STREAM_RECORD, monitor.c_str(), "steps", &format,
                                      nullptr, &sizes, nullptr);
    std::vector<float> step(2 * 480);
    while (stream != nullptr && !stopping_ &&
           pa_simple_read(stream, step.data(), step.size() * sizeof(float), nullptr) >= 0) {
      std::lock_guard lock(mutex_);
      stepping_ = true;
      ++steps_;
      changed_.notify_all();
    }
    if (stream != nullptr) pa_simple_free(stream);
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }

  std::atomic<bool> stopping_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stepping_ = false;
  std::int64_t steps_ = 0;
  bool ended_ = false;
  std::thread thread_;
};

class ScreenCaptureSoundTest : public ScreenFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(sound.start()); }

  // The sound server's answers are waited for up to the patience: a loaded machine may answer later
  // than the application's own deadline, which it rightly reports as not ready.
  static ProcessTapSoundBackend::Environment patientSound(AudioHardware& hardware) {
    return ProcessTapSoundBackend::Environment::live(std::make_shared<LiveProcessInfoProvider>(), hardware);
  }

  // Whether the sound server plays at least `count` inputs, once it does; false when it hung.
  bool playing(std::ptrdiff_t count) {
    return eventually([&] {
      const auto inputs = sound.pactl({"list", "short", "sink-inputs"});
      return inputs && std::count(inputs->begin(), inputs->end(), '\n') >= count;
    });
  }

  TemporaryFolder folder;
  PulseTestServer sound{folder.path()};
  LiveAudioHardware hardware{patience};
  std::shared_ptr<ContentFilterRegistry> registry = std::make_shared<ContentFilterRegistry>();
  ScreenCaptureBackend backend{registry, patientSound(hardware), server.display(), marker};

  Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError> start(
      const ContentFilter& filter, const std::shared_ptr<StreamFrames>& frames,
      std::optional<VideoMicrophone> microphone = std::nullopt) {
    VideoSource source;
    source.id = Uuid::random();
    registry->park(filter, source.id);
    const WindowCaptureConfiguration configuration{
        64, 64, VideoFrameRate::fps30, true, std::move(microphone), false, std::nullopt};
    return endedWith(spawn(globalExecutor(), backend.startCapture(source, configuration, frames)),
                     "starting the capture");
  }

  static void stop(WindowCaptureRun& run, StreamFrames& frames) {
    endedWith(spawn(globalExecutor(), run.stop()), "stopping the capture");
    frames.markStopped();
  }

  // `seconds` of one of the sounds the frames keep, of `channels` channels, from the moment every one of
  // the tones sounds in it; nothing, failing the test, when the capture stopped first.
  static std::optional<std::vector<float>> heard(StreamFrames& frames, std::vector<float> StreamFrames::*sound,
                                                 std::size_t channels, std::vector<double> tones, std::size_t seconds) {
    Onset onset(channels, std::move(tones));
    std::optional<std::vector<float>> part;
    std::optional<CaptureStopReason> stopped;
    frames.waitUntil([&] {
      part = onset.after(frames.*sound, seconds);
      if (!frames.stops.empty()) stopped = frames.stops.front();
      return part || stopped;
    });
    EXPECT_FALSE(stopped) << "the capture stopped: " << stopped->detail;
    return part;
  }

  // Two seconds of what the recording of the filter heard from the moment every one of the tones sounded.
  std::optional<std::vector<float>> recorded(const ContentFilter& filter, std::vector<double> tones) {
    auto frames = std::make_shared<StreamFrames>();
    auto run = start(filter, frames);
    EXPECT_TRUE(run.has_value()) << (run ? "" : run.error().reason());
    if (!run) return std::nullopt;
    auto sound = heard(*frames, &StreamFrames::stereo, 2, std::move(tones), 2);
    stop(**run, *frames);
    return sound;
  }
};

TEST_F(ScreenCaptureSoundTest, AWindowHearsItsAppAndADisplayEveryoneButUs) {
  const pid_t app = sound.startPlayer({"1000:0.4"});
  sound.startPlayer({"440:0.4"});
  const OwnTone own;
  const xcb_window_t window = client.create({.rect = {10, 10, 64, 64}, .processID = static_cast<std::uint32_t>(app)});
  // Until every player's stream runs.
  ASSERT_TRUE(playing(3)) << "the players' streams never all ran: it hung";

  const auto windowSound = recorded({ContentFilter::Window{WindowID{window}, app}, {}}, {appTone});
  ASSERT_TRUE(windowSound);
  EXPECT_GT(loudestAmplitude(*windowSound, appTone), 0.3);
  EXPECT_LT(soundAmplitude(*windowSound, otherTone), 0.01);
  EXPECT_LT(soundAmplitude(*windowSound, ownTone), 0.01);

  const auto windows = lister();
  ASSERT_TRUE(windows->listContent().has_value());
  const auto display = windows->displayFilter(windows->content()->displays.at(0));
  ASSERT_TRUE(display.has_value());
  const auto displaySound = recorded({ContentFilter::Display{*display, {}}, {}}, {appTone, otherTone});
  ASSERT_TRUE(displaySound);
  EXPECT_GT(loudestAmplitude(*displaySound, appTone), 0.3);
  EXPECT_GT(loudestAmplitude(*displaySound, otherTone), 0.3);
  EXPECT_LT(soundAmplitude(*displaySound, ownTone), 0.01);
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
  const auto steady = heard(*frames, &StreamFrames::microphone, 1, {700}, 1);
  stop(**run, *frames);
  ASSERT_TRUE(steady);
  EXPECT_GT(soundAmplitude(*steady, 700, 1), 0.1);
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
        std::make_shared<ScreenCaptureBackend>(registry, patientSound(hardware), server.display(), marker),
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
    endedWith(spawn(globalExecutor(), engine->start(request)), "starting the recording");
  }

  VideoRecorderSnapshot snapshot() {
    return endedWith(spawn(globalExecutor(), engine->currentSnapshot()), "reading the recorder's state");
  }

  // The recorder's state once it has recorded `seconds`, or once it is no longer under way.
  VideoRecorderSnapshot recordedFor(double seconds) {
    VideoRecorderSnapshot now;
    const bool settled = eventually([&] {
      now = snapshot();
      const bool underWay = now.phase == VideoRecorderPhase::recording || now.phase == VideoRecorderPhase::starting;
      return now.recordedSeconds >= seconds || !underWay;
    });
    EXPECT_TRUE(settled) << "the recording never reached " << seconds << " s: it hung";
    return now;
  }

  // The recorder's state once the recording was stopped and has finished.
  VideoRecorderSnapshot stopped() {
    endedWith(spawn(globalExecutor(), engine->stop()), "stopping the recording");
    endedWith(spawn(globalExecutor(), engine->untilIdle()), "the recorder's finishing");
    return snapshot();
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
  ASSERT_TRUE(playing(2)) << "the players' streams never both ran: it hung";

  record(source, VideoSoundSource::windowApp(), VideoMicrophone{"quorvel_voice.monitor"});
  const VideoRecorderSnapshot recording = recordedFor(3);
  ASSERT_TRUE(recording.phase == VideoRecorderPhase::recording || recording.phase == VideoRecorderPhase::starting)
      << problemText(recording);
  const VideoRecorderSnapshot ended = stopped();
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
  // Within a frame: each track's ends fall on its own time scale's steps.
  EXPECT_NEAR((*tracks)[0].end, saved.duration, 1.0 / 30) << "the picture lasts as long as the recording";
  EXPECT_NEAR((*tracks)[1].end, saved.duration, 1.0 / 30) << "the movie is as long as the recording";
  EXPECT_NEAR((*tracks)[2].end, saved.duration, 1.0 / 30);
}

// One sound track of a movie as 48 kHz mono samples from the movie's time 0.
std::vector<float> trackSamples(const std::filesystem::path& movie, std::size_t track) {
  auto reader = MovieSoundReader::open(movie, 48000);
  EXPECT_TRUE(reader && *reader);
  std::vector<float> samples;
  if (!reader || !*reader) return samples;
  for (;;) {
    auto more = (*reader)->readNext([&](const MovieSoundReader::Block& block) {
      if (block.track != track) return;
      if (block.start) samples.resize(static_cast<std::size_t>(std::llround(*block.start * 48000)), 0.0F);
      samples.insert(samples.end(), block.samples.begin(), block.samples.end());
    });
    if (!more || !*more) break;
  }
  return samples;
}

// Seconds on the movie's time line at which each click of one sound track begins: a sample above a
// quarter of the clicks' peak after a tenth of a second without one.
std::vector<double> clickOnsets(const std::filesystem::path& movie, std::size_t track) {
  const std::vector<float> samples = trackSamples(movie, track);
  std::vector<double> onsets;
  double lastLoud = -1;
  for (std::size_t index = 0; index < samples.size(); ++index) {
    if (std::fabs(samples[index]) <= 0.125F) continue;
    const double position = static_cast<double>(index) / 48000;
    if (position - lastLoud > 0.1) onsets.push_back(position);
    lastLoud = position;
  }
  return onsets;
}

TEST_F(ScreenRecordingTest, TheComputersSoundAndAMicrophoneHearingItAgreeBeforeAndAfterAPause) {
  // The microphone is the monitor of the sink the clicks play on: it hears exactly what the computer does.
  const pid_t app = sound.startPlayer({"1000:0.5/0.3"});
  const VideoSource source = stripedWindow(app);
  ASSERT_TRUE(playing(1)) << "the player's stream never ran: it hung";

  record(source, VideoSoundSource::windowApp(), VideoMicrophone{std::string(PulseTestServer::sinkName) + ".monitor"});
  ASSERT_GE(recordedFor(5).recordedSeconds, 5) << problemText(snapshot());
  endedWith(spawn(globalExecutor(), engine->pause()), "pausing the recording");
  const double pausedAt = snapshot().recordedSeconds;
  endedWith(spawn(globalExecutor(), engine->resume()), "resuming the recording");
  ASSERT_GE(recordedFor(pausedAt + 3).recordedSeconds, pausedAt + 3) << problemText(snapshot());
  const VideoRecorderSnapshot ended = stopped();
  ASSERT_TRUE(ended.lastSaved) << problemText(ended);

  const std::vector<double> computer = clickOnsets(ended.lastSaved->fileURL, 0);
  const std::vector<double> microphone = clickOnsets(ended.lastSaved->fileURL, 1);
  // The first two seconds may hold the streams' start, and each track cuts the clicks at the pause where
  // its own blocks end; every other click is matched.
  int before = 0;
  int after = 0;
  for (const double click : computer) {
    if (click < 2 || (click >= pausedAt - 0.1 && click < pausedAt + 0.3)) continue;
    const auto nearest =
        std::ranges::min_element(microphone, {}, [&](double other) { return std::fabs(other - click); });
    ASSERT_NE(nearest, microphone.end());
    EXPECT_NEAR(*nearest, click, 0.015) << "the click at " << click << " s, paused at " << pausedAt << " s";
    ++(click < pausedAt ? before : after);
  }
  EXPECT_GE(before, 5);
  EXPECT_GE(after, 5);
}

// The longest run of samples from `from` up to `to` in which `track` is quieter than a tenth of the
// tone's level while `other` has no gap for 10 ms on either side: sound that one track lost and the
// other holds. A player that a loaded machine starves leaves its gaps in both, a few milliseconds apart.
std::size_t longestLoss(const std::vector<float>& track, const std::vector<float>& other, std::size_t from,
                        std::size_t to) {
  constexpr std::size_t around = 480;
  const auto quiet = [](const std::vector<float>& samples, std::size_t index) {
    return std::fabs(samples[index]) < 0.05F;
  };
  // Of the samples of `other` before each, how many lie in a gap: three quiet ones in a row, which the
  // tone never has.
  std::vector<std::size_t> gapBefore(other.size() + 1, 0);
  for (std::size_t index = 0; index < other.size(); ++index) {
    const bool gap = index >= 2 && quiet(other, index) && quiet(other, index - 1) && quiet(other, index - 2);
    gapBefore[index + 1] = gapBefore[index] + (gap ? 1 : 0);
  }
  std::size_t longest = 0;
  std::size_t lost = 0;
  const std::size_t end = std::min({to, track.size(), other.size() > around ? other.size() - around : 0});
  for (std::size_t index = std::max(from, around); index < end; ++index) {
    const bool otherSounds = gapBefore[index + around] == gapBefore[index - around];
    lost = quiet(track, index) && otherSounds ? lost + 1 : 0;
    longest = std::max(longest, lost);
  }
  return longest;
}

// A window whose app plays a steady tone from before the start, recorded with the microphone the
// monitor of the sink it plays on: every moment of it is a click that each track must hold whole.
class SteadyToneRecordingTest : public ScreenRecordingTest {
 protected:
  // Once it has recorded a second and a half.
  void recordTheTone() {
    const pid_t app = sound.startPlayer({"1000:0.5"});
    const VideoSource source = stripedWindow(app);
    ASSERT_TRUE(playing(1)) << "the player's stream never ran: it hung";
    steps = std::make_unique<SinkInSmallSteps>();
    ASSERT_TRUE(steps->stepping()) << "the test sink could not be recorded";
    record(source, VideoSoundSource::windowApp(), VideoMicrophone{std::string(PulseTestServer::sinkName) + ".monitor"});
    ASSERT_GE(recordedFor(1.5).recordedSeconds, 1.5) << problemText(snapshot());
  }

  static bool loud(float sample) { return std::fabs(sample) > 0.25F; }
  // The index of the first loud sample; the size when there is none.
  static std::size_t firstSound(const std::vector<float>& samples) {
    return static_cast<std::size_t>(std::ranges::find_if(samples, loud) - samples.begin());
  }
  // The computer's sound and the microphone.
  static std::array<std::vector<float>, 2> soundTracks(const SavedVideo& saved) {
    return {trackSamples(saved.fileURL, 0), trackSamples(saved.fileURL, 1)};
  }

  std::unique_ptr<SinkInSmallSteps> steps;
};

TEST_F(SteadyToneRecordingTest, WhatTheComputerPlaysFromTheStartIsInBothTracksFromTheirFirstSample) {
  ASSERT_NO_FATAL_FAILURE(recordTheTone());
  const VideoRecorderSnapshot ended = stopped();
  ASSERT_TRUE(ended.lastSaved) << problemText(ended);

  // The sound encoder's own leading frames come first in every track.
  constexpr std::size_t priming = 1024;
  const auto tracks = soundTracks(*ended.lastSaved);
  for (const std::size_t track : {0u, 1u}) {
    SCOPED_TRACE(track == 0 ? "the computer's sound" : "the microphone");
    const std::vector<float>& samples = tracks[track];
    const std::size_t first = firstSound(samples);
    ASSERT_LT(first, samples.size());
    EXPECT_LE(first, priming + 24) << "the first sound at " << first / 48.0 << " ms";
    EXPECT_LE(longestLoss(samples, tracks[1 - track], first, first + 48000), 12u) << "sound lost in the first second";
  }
}

TEST_F(SteadyToneRecordingTest, NeitherAPauseNorTheStopLeavesSilenceInEitherTrack) {
  // The sound reaches the recording some way behind the pictures of its time, or ahead of it: what was
  // heard up to the pause, from the resume on and up to the last picture is in both tracks.
  ASSERT_NO_FATAL_FAILURE(recordTheTone());
  endedWith(spawn(globalExecutor(), engine->pause()), "pausing the recording");
  const double pausedAt = snapshot().recordedSeconds;
  // The tone plays on through a pause of a few tenths of a second.
  ASSERT_TRUE(steps->waitSteps(30)) << "the test sink could no longer be recorded";
  endedWith(spawn(globalExecutor(), engine->resume()), "resuming the recording");
  ASSERT_GE(recordedFor(pausedAt + 1.5).recordedSeconds, pausedAt + 1.5) << problemText(snapshot());
  const VideoRecorderSnapshot ended = stopped();
  ASSERT_TRUE(ended.lastSaved) << problemText(ended);

  // The tracks' samples lie on the movie's time line, which ends with the picture.
  constexpr std::size_t soundBlock = 480;
  const std::ptrdiff_t end = std::llround(ended.lastSaved->duration * 48000);
  const auto tracks = soundTracks(*ended.lastSaved);
  for (const std::size_t track : {0u, 1u}) {
    SCOPED_TRACE(track == 0 ? "the computer's sound" : "the microphone");
    const std::vector<float>& samples = tracks[track];
    const std::size_t first = firstSound(samples);
    ASSERT_LT(first, samples.size());
    EXPECT_LE(longestLoss(samples, tracks[1 - track], first, static_cast<std::size_t>(end)), soundBlock)
        << "sound lost, paused at " << pausedAt << " s";
    const std::ptrdiff_t lastSound =
        std::ranges::find_if(samples.rbegin(), samples.rend(), loud).base() - samples.begin();
    EXPECT_LE(end - lastSound, static_cast<std::ptrdiff_t>(soundBlock))
        << "silence at the end of " << ended.lastSaved->duration << " s";
  }
}

TEST_F(ScreenRecordingTest, ClosingTheWindowEndsTheRecordingAndKeepsIt) {
  const VideoSource source = stripedWindow(-1);
  record(source, VideoSoundSource::none(), std::nullopt);
  const VideoRecorderSnapshot recording = recordedFor(1.5);
  ASSERT_GE(recording.recordedSeconds, 1.5) << problemText(recording);
  xcb_destroy_window(client.xcb(), static_cast<xcb_window_t>(*source.windowID));
  client.sync();

  ASSERT_TRUE(eventually([&] { return snapshot().phase == VideoRecorderPhase::idle; }))
      << "the recording never ended: it hung";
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
