// Recording a full-HD display of a private X server at 30 and at 60 frames a second, an animated window on it,
// with the whole computer's sound and a microphone, everything pinned to two cores: the CPU time this
// process spends per written frame against a screen grabber program's whole run recording the same
// display with x264's veryfast preset in 4:2:0 and the same two sounds in AAC at the movie's bit rates.
// Dropped frames are counted beside: those the engine counted or those missing from the movie read
// back, whichever is more.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "Live/PulseTestServer.h"
#include "ProductServices/ScreenCapture/ScreenCaptureBackend.h"
#include "ProductServices/X11/LiveDisplayLister.h"
#include "ProductServices/X11/LiveWindowLister.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/PanelMarker.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Recording/Doubles/CollectingVideoLibrarySink.h"
#include "SourceCatalog/Live/LiveProcessInfoProvider.h"
#include "VideoCapture/LiveVideoPlatform.h"
#include "VideoEngine/WindowVideoEngine.h"
#include "X11/PrivateXServer.h"
#include "X11/TestClient.h"

namespace quorvel {
namespace {

constexpr int recordingWidth = 1920;
constexpr int recordingHeight = 1080;
constexpr int recordingSeconds = 5;

double recordingThreadSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double recordingProcessSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Every thread of this process, and those it makes later, on the first two cores.
void pinToTwoCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  CPU_SET(0, &cores);
  CPU_SET(1, &cores);
  if (DIR* tasks = ::opendir("/proc/self/task")) {
    while (const dirent* task = ::readdir(tasks)) {
      if (task->d_name[0] != '.') ::sched_setaffinity(std::atoi(task->d_name), sizeof cores, &cores);
    }
    ::closedir(tasks);
  }
}

// The frames of the movie's picture, as the player counts them.
long long recordingFrames(const std::filesystem::path& movie) {
  const std::string command =
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=nb_read_frames -of csv=p=0 '" +
      movie.string() + "'";
  FILE* output = ::popen(command.c_str(), "r");
  if (output == nullptr) return 0;
  long long frames = 0;
  if (std::fscanf(output, "%lld", &frames) != 1) frames = 0;
  ::pclose(output);
  return frames;
}

// The calling thread on the cores the recording does not have, where there are any: the animation
// stands for another program, which would not wait for the recording's cores, and a tick that finds the
// screen unchanged writes no frame.
void leaveTheRecordingsCores() {
  cpu_set_t others;
  CPU_ZERO(&others);
  for (int core = 2; core < CPU_SETSIZE && core < static_cast<int>(std::thread::hardware_concurrency()); ++core) {
    CPU_SET(core, &others);
  }
  if (CPU_COUNT(&others) > 0) ::sched_setaffinity(0, sizeof others, &others);
}

// A window whose picture changes 240 times a second, drawn by a thread that keeps its own CPU time
// apart so that it is not counted as the recording's.
class AnimatedWindow {
 public:
  explicit AnimatedWindow(const std::string& display) : thread_([this, display] { animate(display); }) {}
  ~AnimatedWindow() {
    stopping_ = true;
    thread_.join();
  }
  double cpuSeconds() const { return cpuSeconds_.load(); }

 private:
  // Bands of changing colours filled by the server on a fixed schedule, four times per frame of the
  // fastest recording, so that every tick sees a change even when one drawing comes late: a tick that
  // finds the screen unchanged rightly writes no frame, and would look lost in the movie read back.
  void animate(const std::string& display) {
    leaveTheRecordingsCores();
    testing::TestClient client(display);
    const xcb_window_t window = client.create({.rect = {200, 150, 640, 360}, .title = "Animation"});
    xcb_connection_t* xcb = client.xcb();
    const xcb_gcontext_t pen = xcb_generate_id(xcb);
    xcb_create_gc(xcb, pen, window, 0, nullptr);
    auto next = std::chrono::steady_clock::now();
    for (std::uint32_t step = 0; !stopping_; ++step) {
      const double started = recordingThreadSeconds();
      for (std::uint32_t band = 0; band < 8; ++band) {
        const std::uint32_t colour = ((step * 7 + band * 31) & 0xFF) << 16 | ((step * 3 + band * 17) & 0xFF) << 8 |
                                     ((step * 5 + band * 53) & 0xFF);
        xcb_change_gc(xcb, pen, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t area{0, static_cast<std::int16_t>(band * 45), 640, 45};
        xcb_poly_fill_rectangle(xcb, window, pen, 1, &area);
      }
      client.sync();
      cpuSeconds_ = cpuSeconds_.load() + recordingThreadSeconds() - started;
      next += std::chrono::microseconds(4167);
      std::this_thread::sleep_until(next);
    }
    xcb_free_gc(xcb, pen);
  }

  std::atomic<bool> stopping_ = false;
  std::atomic<double> cpuSeconds_ = 0;
  std::thread thread_;
};

struct RecordingScene {
  testing::TemporaryFolder folder;
  testing::PrivateXServer server{recordingWidth, recordingHeight};
  testing::PulseTestServer sound{folder.path()};
  bool ready = false;

  RecordingScene() {
    ready = sound.start() && sound
                                 .pactl({"load-module", "module-null-sink", "sink_name=quorvel_voice",
                                         "format=float32le", "rate=48000", "channels=1"})
                                 .has_value();
    sound.startPlayer({"1000:0.3"});
    sound.startPlayer({"700:0.3"}, "quorvel_voice");
    pinToTwoCores();
  }
};

RecordingScene& recordingScene() {
  static RecordingScene scene;
  return scene;
}

void screenRecording(benchmark::State& state, VideoFrameRate rate) {
  RecordingScene& scene = recordingScene();
  if (!scene.ready) return state.SkipWithError("no sound server");
  auto connection = X11Connection::open(scene.server.display());
  if (!connection) return state.SkipWithError("no X display");
  LiveWindowLister windows(*connection, std::make_shared<LiveDisplayLister>(*connection, 1),
                           PanelMarker::atomName(ProductIdentity::current()), ::getpid());
  if (!windows.listContent()) return state.SkipWithError("no listing");
  const auto filter = windows.displayFilter(windows.content()->displays.at(0));
  if (!filter) return state.SkipWithError("no display");
  const auto registry = std::make_shared<ContentFilterRegistry>();
  auto source = VideoSource::fromOverlayDisplay(OverlayDisplay{0, recordingWidth, recordingHeight}, std::nullopt, 1,
                                                Uuid::random());
  registry->park({ContentFilter::Display{*filter, {}}, {}}, source->id);

  for (auto _ : state) {
    std::filesystem::create_directories(scene.folder.path() / "Library");
    WindowVideoEngine::Environment environment(
        std::make_shared<ScreenCaptureBackend>(
            registry, ProcessTapSoundBackend::Environment::live(std::make_shared<LiveProcessInfoProvider>()),
            scene.server.display(), PanelMarker::atomName(ProductIdentity::current())),
        liveVideoPlatform());
    environment.library = std::make_shared<CollectingVideoLibrarySink>();
    environment.trash = nullptr;
    environment.availableBytes = [](const std::filesystem::path&) { return std::optional<std::int64_t>(); };
    SerialExecutor queue("bench.video.engine");
    const auto engine =
        std::make_shared<WindowVideoEngine>(queue, scene.folder.path() / "Journals", std::move(environment));
    VideoRecordingRequest request;
    request.source = *source;
    request.format = {VideoCodec::h264, rate, VideoResolution::native};
    request.sound = VideoSoundSource::system();
    request.microphone = VideoMicrophone{"quorvel_voice.monitor"};
    request.libraryRoot = scene.folder.path() / "Library";

    const AnimatedWindow animation(scene.server.display());
    const double started = recordingProcessSeconds();
    blockingWait(spawn(globalExecutor(), engine->start(request)), std::chrono::seconds(30));
    std::this_thread::sleep_for(std::chrono::seconds(recordingSeconds));
    blockingWait(spawn(globalExecutor(), engine->stop()), std::chrono::seconds(30));
    blockingWait(spawn(globalExecutor(), engine->untilIdle()), std::chrono::seconds(30));
    const double cpu = recordingProcessSeconds() - started - animation.cpuSeconds();
    const auto ended = blockingWait(spawn(globalExecutor(), engine->currentSnapshot()), std::chrono::seconds(30));
    if (!ended || !ended->lastSaved) return state.SkipWithError("nothing recorded");
    const long long frames = recordingFrames(ended->lastSaved->fileURL);
    if (frames < 1) return state.SkipWithError("no frames");
    state.SetIterationTime(cpu / static_cast<double>(frames));
    const auto asked = static_cast<long long>(std::floor(ended->lastSaved->duration * framesPerSecond(rate)));
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["dropped"] = static_cast<double>(std::max<long long>(ended->droppedFrames, asked - frames));
    state.counters["engine dropped"] = static_cast<double>(ended->droppedFrames);
    state.counters["frames/s"] = static_cast<double>(frames) / ended->lastSaved->duration;
    std::filesystem::remove(ended->lastSaved->fileURL);
  }
}

void screenRecordingReference(benchmark::State& state, VideoFrameRate rate) {
  RecordingScene& scene = recordingScene();
  const std::filesystem::path movie = scene.folder.path() / "reference.mp4";
  for (auto _ : state) {
    const AnimatedWindow animation(scene.server.display());
    const pid_t grabber =
        testing::spawnProgram({"ffmpeg",      "-nostdin",
                               "-loglevel",   "error",
                               "-f",          "x11grab",
                               "-framerate",  std::to_string(framesPerSecond(rate)),
                               "-video_size", std::to_string(recordingWidth) + "x" + std::to_string(recordingHeight),
                               "-i",          scene.server.display(),
                               "-f",          "pulse",
                               "-i",          std::string(testing::PulseTestServer::sinkName) + ".monitor",
                               "-f",          "pulse",
                               "-channels",   "1",
                               "-i",          "quorvel_voice.monitor",
                               "-map",        "0",
                               "-map",        "1",
                               "-map",        "2",
                               "-t",          std::to_string(recordingSeconds),
                               "-c:v",        "libx264",
                               "-preset",     "veryfast",
                               "-pix_fmt",    "yuv420p",
                               "-c:a",        "aac",
                               "-b:a:0",      "160k",
                               "-b:a:1",      "96k",
                               "-y",          movie.string()},
                              {});
    if (grabber <= 0) return state.SkipWithError("no ffmpeg");
    int status = 0;
    rusage usage{};
    ::wait4(grabber, &status, 0, &usage);
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    const long long frames = recordingFrames(movie);
    if (frames < 1) return state.SkipWithError("no frames");
    state.SetIterationTime(cpu / static_cast<double>(frames));
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frames/s"] = static_cast<double>(frames) / recordingSeconds;
  }
}

BENCHMARK_CAPTURE(screenRecording, 30, VideoFrameRate::fps30)
    ->Name("screen recording 1080p30")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(screenRecordingReference, 30, VideoFrameRate::fps30)
    ->Name("screen recording 1080p30/reference")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(screenRecording, 60, VideoFrameRate::fps60)
    ->Name("screen recording 1080p60")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(screenRecordingReference, 60, VideoFrameRate::fps60)
    ->Name("screen recording 1080p60/reference")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
