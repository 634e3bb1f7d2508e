// Recording a full-HD display of a private X server at 30 and at 60 frames a second for 20 seconds, a
// busy desktop on it (text scrolling over a photo) with the recording's status chip of ours in a corner,
// which the recording leaves out, with the whole computer's sound and a microphone,
// everything pinned to two cores, quiet and with four busy programs spinning on the same two cores: the
// CPU time this process spends per written frame against a screen grabber program's whole run
// recording the same desktop beside the same busy programs with x264's veryfast preset in 4:2:0 and the
// same two sounds in AAC at the movie's bit rates. Lost frames are counted against the ticks of the
// time recorded, not against the movie's own length, beside what the engine counted, how long the
// movie's picture lasts as a player reads it back, and how many of its frames show a new picture (the
// grabber fills the ticks it lost with copies). The X server's CPU time per second of either run is
// counted beside it (X server cores): leaving our chip out costs the server work the grabber never asks for.
//
// The opening measures record the same desktop for a few seconds and read back which step of its
// animation each frame of the movie shows: the pictures kept per second in the movie's first three
// seconds against those in seconds 5 to 8, and the same for the grabber's movie made beside the same
// load. Their time is how long the start took, which the person waits for.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CpuSeconds.h"
#include "Live/PulseTestServer.h"
#include "PhotoPicture.h"
#include "ProductServices/ScreenCapture/ScreenCaptureBackend.h"
#include "ProductServices/X11/LiveDisplayLister.h"
#include "ProductServices/X11/LiveWindowLister.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Desktop/PanelMarker.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Recording/Doubles/CollectingVideoLibrarySink.h"
#include "SourceCatalog/Live/LiveProcessInfoProvider.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"
#include "VideoCapture/LiveVideoPlatform.h"
#include "VideoEngine/WindowVideoEngine.h"

namespace quorvel {
namespace {

constexpr int recordingWidth = 1920;
constexpr int recordingHeight = 1080;
constexpr int recordingSeconds = 20;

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

// The numbers ffprobe gives for the movie's picture track, one a line; lines without one are left out.
std::vector<double> probedNumbers(const std::filesystem::path& movie, const std::string& entries) {
  const std::string command =
      "ffprobe -v error -select_streams v:0 -show_entries " + entries + " -of csv=p=0 '" + movie.string() + "'";
  std::vector<double> numbers;
  FILE* output = ::popen(command.c_str(), "r");
  if (output == nullptr) return numbers;
  char line[256];
  double number = 0;
  while (std::fgets(line, sizeof line, output) != nullptr) {
    if (std::sscanf(line, "%lf", &number) == 1) numbers.push_back(number);
  }
  ::pclose(output);
  return numbers;
}

// The movie's picture as a player reads it back: its frames, and how long the track lasts.
struct ReadPicture {
  long long frames = 0;
  double seconds = 0;
};

ReadPicture readPicture(const std::filesystem::path& movie) {
  const std::vector<double> starts = probedNumbers(movie, "packet=pts_time");
  const std::vector<double> length = probedNumbers(movie, "stream=duration");
  if (starts.empty() || length.empty()) return {};
  return {static_cast<long long>(starts.size()), length.front()};
}

// The frames of the movie that show a new picture, not the one before again: a recording that holds
// or repeats a picture for a tick it lost still shows only what it caught.
long long newPictures(const std::filesystem::path& movie) {
  const std::string command = "ffmpeg -v error -nostdin -i '" + movie.string() +
                              "' -map 0:v:0 -vf mpdecimate -fps_mode vfr -f framecrc - | grep -vc '^#'";
  FILE* output = ::popen(command.c_str(), "r");
  if (output == nullptr) return 0;
  long long count = 0;
  if (std::fscanf(output, "%lld", &count) != 1) count = 0;
  ::pclose(output);
  return count;
}

// Against the ticks the recorded time holds: a frame missing from the movie is lost, whatever the
// movie's own length says.
void countFrames(benchmark::State& state, const std::filesystem::path& movie, const ReadPicture& picture,
                 double recordedSeconds, int rate) {
  const auto expected = static_cast<long long>(std::llround(recordedSeconds * rate));
  state.counters["frames"] = static_cast<double>(picture.frames);
  state.counters["new pictures"] = static_cast<double>(newPictures(movie));
  state.counters["dropped"] = static_cast<double>(std::max(0LL, expected - picture.frames));
  state.counters["recorded s"] = recordedSeconds;
  state.counters["picture s"] = picture.seconds;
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

// Lines of words for a page that scrolls.
std::vector<std::string> pageLines(int count) {
  static constexpr const char* words[] = {"recording", "the", "screen", "of",    "a",      "busy",  "computer",
                                          "keeps",     "its", "length", "while", "text",   "moves", "over",
                                          "photo",     "and", "every",  "frame", "counts", "when",  "lost"};
  std::vector<std::string> lines;
  std::uint32_t pick = 7;
  for (int line = 0; line < count; ++line) {
    std::string text;
    while (text.size() < 190) {
      pick = pick * 1103515245u + 12345u;
      text += words[(pick >> 16) % std::size(words)];
      text += ' ';
    }
    lines.push_back(std::move(text));
  }
  return lines;
}

// A desktop a person might record: a photo behind, and a window over it in which a page of text
// scrolls past over the photo, changed twice per frame of the recording so that every tick sees a
// change even when a drawing comes late. The page's top-left corner shows the number of its step in
// large black and white blocks, which a movie's frames can be read back by. The server composes each
// step off screen and shows it in one copy; the thread that asks for it runs off the recording's cores
// and keeps its own CPU time apart, so that it is not counted as the recording's.
class BusyDesktop {
 public:
  static constexpr std::int16_t pageX = 360;
  static constexpr std::int16_t pageY = 90;
  // The blocks of the step's number at the page's top-left corner, lowest bit first.
  static constexpr int stepBits = 12;
  static constexpr std::uint16_t stepBlockWidth = 40;
  static constexpr std::uint16_t stepBlockHeight = 30;

  // The desktop is up before the recording starts, so that the movie has it from its first frame.
  BusyDesktop(const std::string& display, int changesPerSecond)
      : client_(display), thread_([this, changesPerSecond] { animate(changesPerSecond); }) {
    ready_.wait(false);
  }
  ~BusyDesktop() {
    stopping_ = true;
    thread_.join();
  }
  double cpuSeconds() const { return cpuSeconds_.load(); }

 private:
  static constexpr std::uint16_t pageWidth = 1200;
  static constexpr std::uint16_t pageHeight = 900;
  // The server's own font, 13 pixels a line.
  static constexpr int lineHeight = 13;

  void animate(int changesPerSecond) {
    leaveTheRecordingsCores();
    const std::vector<std::string> lines = pageLines(200);
    testing::TestClient& client = client_;
    xcb_connection_t* xcb = client.xcb();
    const xcb_window_t desktop = client.create({.rect = {0, 0, recordingWidth, recordingHeight}, .title = "Photo"});
    const xcb_pixmap_t photo = xcb_generate_id(xcb);
    xcb_create_pixmap(xcb, 24, photo, desktop, recordingWidth, recordingHeight);
    client.draw(photo, bench::photoPicture(recordingWidth, recordingHeight, 16));
    const xcb_pixmap_t composed = xcb_generate_id(xcb);
    xcb_create_pixmap(xcb, 24, composed, desktop, pageWidth, pageHeight);
    const xcb_window_t window = client.create({.rect = {pageX, pageY, pageWidth, pageHeight}, .title = "Page"});
    const xcb_font_t font = xcb_generate_id(xcb);
    xcb_open_font(xcb, font, 5, "fixed");
    const xcb_gcontext_t pen = xcb_generate_id(xcb);
    const std::uint32_t penValues[] = {0x101018, font, 0};
    xcb_create_gc(xcb, pen, composed, XCB_GC_FOREGROUND | XCB_GC_FONT | XCB_GC_GRAPHICS_EXPOSURES, penValues);
    const xcb_gcontext_t white = xcb_generate_id(xcb);
    const xcb_gcontext_t black = xcb_generate_id(xcb);
    const std::uint32_t whiteValues[] = {0xFFFFFF};
    const std::uint32_t blackValues[] = {0x000000};
    xcb_create_gc(xcb, white, composed, XCB_GC_FOREGROUND, whiteValues);
    xcb_create_gc(xcb, black, composed, XCB_GC_FOREGROUND, blackValues);
    xcb_copy_area(xcb, photo, desktop, pen, 0, 0, 0, 0, recordingWidth, recordingHeight);
    auto next = std::chrono::steady_clock::now();
    for (std::int64_t step = 0; !stopping_; ++step) {
      const double started = bench::threadCpuSeconds();
      xcb_copy_area(xcb, photo, composed, pen, pageX, pageY, 0, 0, pageWidth, pageHeight);
      const std::int64_t scrolled = step * 2;
      const std::int64_t firstLine = scrolled / lineHeight;
      for (std::int64_t row = 0; row * lineHeight < pageHeight + lineHeight; ++row) {
        const std::string& text = lines[static_cast<std::size_t>(firstLine + row) % lines.size()];
        const auto baseline = static_cast<std::int16_t>((row + 1) * lineHeight - scrolled % lineHeight);
        std::uint8_t item[2 + 254];
        item[0] = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), 254));
        item[1] = 0;
        std::memcpy(item + 2, text.data(), item[0]);
        xcb_poly_text_8(xcb, composed, pen, 8, baseline, static_cast<std::uint32_t>(2 + item[0]), item);
      }
      drawStep(xcb, composed, white, black, step);
      xcb_copy_area(xcb, composed, window, pen, 0, 0, 0, 0, pageWidth, pageHeight);
      client.sync();
      if (step == 0) {
        ready_ = true;
        ready_.notify_all();
      }
      cpuSeconds_ = cpuSeconds_.load() + bench::threadCpuSeconds() - started;
      next += std::chrono::microseconds(1'000'000 / changesPerSecond);
      std::this_thread::sleep_until(next);
    }
    xcb_free_gc(xcb, black);
    xcb_free_gc(xcb, white);
    xcb_free_gc(xcb, pen);
    xcb_close_font(xcb, font);
    xcb_free_pixmap(xcb, composed);
    xcb_free_pixmap(xcb, photo);
  }

  static void drawStep(xcb_connection_t* xcb, xcb_pixmap_t page, xcb_gcontext_t white, xcb_gcontext_t black,
                       std::int64_t step) {
    for (int bit = 0; bit < stepBits; ++bit) {
      const xcb_rectangle_t block{static_cast<std::int16_t>(bit * stepBlockWidth), 0, stepBlockWidth, stepBlockHeight};
      xcb_poly_fill_rectangle(xcb, page, ((step >> bit) & 1) != 0 ? white : black, 1, &block);
    }
  }

  testing::TestClient client_;
  std::atomic<bool> ready_ = false;
  std::atomic<bool> stopping_ = false;
  std::atomic<double> cpuSeconds_ = 0;
  std::thread thread_;
};

// The status chip a display recording shows in the corner of the screen, one of our marked panels, over
// the desktop, for as long as the object lives.
class StatusChip {
 public:
  explicit StatusChip(const std::string& display) : client_(display) {
    chip_ = client_.create({.rect = {1700, 0, 220, 40},
                            .colour = 0xC0202020,
                            .overrideRedirect = true,
                            .argb = true,
                            .processID = static_cast<std::uint32_t>(::getpid())});
    client_.setCardinals(chip_, PanelMarker::atomName(ProductIdentity::current()), {1});
    client_.sync();
  }
  ~StatusChip() {
    xcb_destroy_window(client_.xcb(), chip_);
    client_.sync();
  }
  StatusChip(const StatusChip&) = delete;
  StatusChip& operator=(const StatusChip&) = delete;

 private:
  testing::TestClient client_;
  xcb_window_t chip_ = 0;
};

// Programs that spin beside the recording on its own two cores, as a loaded computer's would; they end
// with this object, or with the benchmark when it is killed.
class BusyProcesses {
 public:
  explicit BusyProcesses(int count) {
    for (int made = 0; made < count; ++made) {
      const pid_t child = ::fork();
      if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        cpu_set_t cores;
        CPU_ZERO(&cores);
        CPU_SET(0, &cores);
        CPU_SET(1, &cores);
        ::sched_setaffinity(0, sizeof cores, &cores);
        for (;;) std::atomic_signal_fence(std::memory_order_seq_cst);
      }
      if (child > 0) children_.push_back(child);
    }
  }
  ~BusyProcesses() {
    for (const pid_t child : children_) ::kill(child, SIGKILL);
    for (const pid_t child : children_) ::waitpid(child, nullptr, 0);
  }
  BusyProcesses(const BusyProcesses&) = delete;
  BusyProcesses& operator=(const BusyProcesses&) = delete;

 private:
  std::vector<pid_t> children_;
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

struct RecordingRun {
  VideoFrameRate rate;
  int busyProcesses = 0;
};

// The movies of the opening measures last this long.
constexpr int openingSeconds = 9;

// The whole display of the scene's server, parked for the engine as the window chooser would park it.
struct RecordedDisplay {
  std::shared_ptr<ContentFilterRegistry> registry = std::make_shared<ContentFilterRegistry>();
  VideoSource source;
};

Expected<RecordedDisplay, std::string> recordedDisplay(RecordingScene& scene) {
  if (!scene.ready) return unexpected(std::string("no sound server"));
  auto connection = X11Connection::open(scene.server.display());
  if (!connection) return unexpected(std::string("no X display"));
  LiveWindowLister windows(*connection, std::make_shared<LiveDisplayLister>(*connection, 1),
                           PanelMarker::atomName(ProductIdentity::current()), ::getpid());
  if (!windows.listContent()) return unexpected(std::string("no listing"));
  const auto filter = windows.displayFilter(windows.content()->displays.at(0));
  if (!filter) return unexpected(std::string("no display"));
  auto source = VideoSource::fromOverlayDisplay(OverlayDisplay{0, recordingWidth, recordingHeight}, std::nullopt, 1,
                                                Uuid::random());
  RecordedDisplay display{.source = *source};
  display.registry->park({ContentFilter::Display{*filter, {}}, {}}, source->id);
  return display;
}

// A movie the engine recorded beside the desktop and the busy programs.
struct EngineMovie {
  std::filesystem::path file;
  // From the end of the start to the stop.
  double recordedSeconds = 0;
  // This process's, the desktop's left out, from the start to the end of the finishing.
  double cpuSeconds = 0;
  // How long the start took.
  double startSeconds = 0;
  std::int64_t droppedFrames = 0;
  // The X server's, per second from the start to the end of the finishing.
  double serverCores = 0;
};

// With the computer's sound and a microphone, as a person records.
Expected<EngineMovie, std::string> recordThroughTheEngine(RecordingScene& scene, const RecordedDisplay& display,
                                                          VideoFrameRate rate, int seconds,
                                                          const BusyDesktop& desktop) {
  std::filesystem::create_directories(scene.folder.path() / "Library");
  WindowVideoEngine::Environment environment(
      std::make_shared<ScreenCaptureBackend>(
          display.registry, ProcessTapSoundBackend::Environment::live(std::make_shared<LiveProcessInfoProvider>()),
          scene.server.display(), PanelMarker::atomName(ProductIdentity::current())),
      liveVideoPlatform());
  environment.library = std::make_shared<CollectingVideoLibrarySink>();
  environment.trash = nullptr;
  environment.availableBytes = [](const std::filesystem::path&) { return std::optional<std::int64_t>(); };
  SerialExecutor queue("bench.video.engine");
  const auto engine =
      std::make_shared<WindowVideoEngine>(queue, scene.folder.path() / "Journals", std::move(environment));
  VideoRecordingRequest request;
  request.source = display.source;
  request.format = {VideoCodec::h264, rate, VideoResolution::native};
  request.sound = VideoSoundSource::system();
  request.microphone = VideoMicrophone{"quorvel_voice.monitor"};
  request.libraryRoot = scene.folder.path() / "Library";

  const double started = bench::processCpuSeconds();
  const double serverStarted = bench::serverCpuSeconds();
  const auto starting = std::chrono::steady_clock::now();
  blockingWait(spawn(globalExecutor(), engine->start(request)), std::chrono::seconds(30));
  const auto recording = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const std::chrono::duration<double> recorded = std::chrono::steady_clock::now() - recording;
  blockingWait(spawn(globalExecutor(), engine->stop()), std::chrono::seconds(30));
  blockingWait(spawn(globalExecutor(), engine->untilIdle()), std::chrono::seconds(30));
  const double cpu = bench::processCpuSeconds() - started - desktop.cpuSeconds();
  const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - starting;
  const double serverCores = (bench::serverCpuSeconds() - serverStarted) / ran.count();
  const auto ended = blockingWait(spawn(globalExecutor(), engine->currentSnapshot()), std::chrono::seconds(30));
  if (!ended || !ended->lastSaved) return unexpected(std::string("nothing recorded"));
  return EngineMovie{.file = ended->lastSaved->fileURL,
                     .recordedSeconds = recorded.count(),
                     .cpuSeconds = cpu,
                     .startSeconds = std::chrono::duration<double>(recording - starting).count(),
                     .droppedFrames = ended->droppedFrames,
                     .serverCores = serverCores};
}

struct ReferenceRun {
  double cpuSeconds = 0;
  // The X server's, per second of the grabber's run.
  double serverCores = 0;
};

// The screen grabber's movie of the display, with the same two sounds; none when it could not run.
std::optional<ReferenceRun> grabWithTheReference(RecordingScene& scene, int rate, int seconds,
                                                 const std::filesystem::path& movie) {
  const double serverStarted = bench::serverCpuSeconds();
  const auto starting = std::chrono::steady_clock::now();
  const pid_t grabber =
      testing::spawnProgram({"ffmpeg",      "-nostdin",
                             "-loglevel",   "error",
                             "-f",          "x11grab",
                             "-framerate",  std::to_string(rate),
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
                             "-t",          std::to_string(seconds),
                             "-c:v",        "libx264",
                             "-preset",     "veryfast",
                             "-pix_fmt",    "yuv420p",
                             "-c:a",        "aac",
                             "-b:a:0",      "160k",
                             "-b:a:1",      "96k",
                             "-y",          movie.string()},
                            {});
  if (grabber <= 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  ::wait4(grabber, &status, 0, &usage);
  const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - starting;
  return ReferenceRun{static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6,
                      (bench::serverCpuSeconds() - serverStarted) / ran.count()};
}

// The step of the desktop's animation that each frame of a movie shows, in the order they show, with the
// frame's time from the first frame's; empty when the movie cannot be read.
struct ShownStep {
  double seconds = 0;
  int step = 0;
};

std::vector<ShownStep> shownSteps(const std::filesystem::path& movie) {
  const std::vector<double> times = probedNumbers(movie, "frame=pts_time");
  // Each block averaged to one grey sample, read through the same decoder in the same order.
  const std::string blocks = "crop=" + std::to_string(BusyDesktop::stepBits * BusyDesktop::stepBlockWidth) + ":" +
                             std::to_string(BusyDesktop::stepBlockHeight / 2) + ":" +
                             std::to_string(BusyDesktop::pageX) + ":" +
                             std::to_string(BusyDesktop::pageY + BusyDesktop::stepBlockHeight / 4) +
                             ",scale=" + std::to_string(BusyDesktop::stepBits) + ":1:flags=area,format=gray";
  const std::string command = "ffmpeg -v error -nostdin -i '" + movie.string() +
                              "' -map 0:v:0 -fps_mode passthrough -vf " + blocks + " -f rawvideo -";
  std::vector<ShownStep> shown;
  FILE* output = ::popen(command.c_str(), "r");
  if (output == nullptr) return shown;
  unsigned char samples[BusyDesktop::stepBits];
  while (shown.size() < times.size() && std::fread(samples, 1, sizeof samples, output) == sizeof samples) {
    int step = 0;
    for (int bit = 0; bit < BusyDesktop::stepBits; ++bit) step |= (samples[bit] >= 128 ? 1 : 0) << bit;
    shown.push_back({times[shown.size()] - times.front(), step});
  }
  ::pclose(output);
  if (shown.size() != times.size()) shown.clear();
  return shown;
}

// The pictures a movie kept per second from one of its times to another: the steps its frames there
// show, each once, so that a frame holding the picture before for a tick it lost counts for nothing.
double keptPerSecond(const std::vector<ShownStep>& shown, double from, double to) {
  std::vector<int> steps;
  for (const ShownStep& each : shown) {
    if (each.seconds >= from && each.seconds < to) steps.push_back(each.step);
  }
  std::ranges::sort(steps);
  const auto distinct = static_cast<double>(std::ranges::distance(steps.begin(), std::ranges::unique(steps).begin()));
  return distinct / (to - from);
}

// False when the movie's steps cannot be read.
bool countOpening(benchmark::State& state, const std::filesystem::path& movie) {
  const std::vector<ShownStep> shown = shownSteps(movie);
  if (shown.empty()) return false;
  state.counters["first pictures/s"] = keptPerSecond(shown, 0, 3);
  state.counters["later pictures/s"] = keptPerSecond(shown, 5, 8);
  return true;
}

void screenRecording(benchmark::State& state, RecordingRun run) {
  RecordingScene& scene = recordingScene();
  const auto display = recordedDisplay(scene);
  if (!display) return state.SkipWithError(display.error().c_str());
  const int rate = framesPerSecond(run.rate);
  for (auto _ : state) {
    const BusyDesktop desktop(scene.server.display(), 2 * rate);
    const StatusChip chip(scene.server.display());
    const BusyProcesses busy(run.busyProcesses);
    const auto movie = recordThroughTheEngine(scene, *display, run.rate, recordingSeconds, desktop);
    if (!movie) return state.SkipWithError(movie.error().c_str());
    const ReadPicture picture = readPicture(movie->file);
    if (picture.frames < 1) return state.SkipWithError("no frames");
    state.SetIterationTime(movie->cpuSeconds / static_cast<double>(picture.frames));
    countFrames(state, movie->file, picture, movie->recordedSeconds, rate);
    state.counters["engine dropped"] = static_cast<double>(movie->droppedFrames);
    state.counters["X server cores"] = movie->serverCores;
    std::filesystem::remove(movie->file);
  }
}

void screenRecordingReference(benchmark::State& state, RecordingRun run) {
  RecordingScene& scene = recordingScene();
  const std::filesystem::path movie = scene.folder.path() / "reference.mp4";
  const int rate = framesPerSecond(run.rate);
  for (auto _ : state) {
    const BusyDesktop desktop(scene.server.display(), 2 * rate);
    const StatusChip chip(scene.server.display());
    const BusyProcesses busy(run.busyProcesses);
    const auto grabbed = grabWithTheReference(scene, rate, recordingSeconds, movie);
    if (!grabbed) return state.SkipWithError("no ffmpeg");
    const ReadPicture picture = readPicture(movie);
    if (picture.frames < 1) return state.SkipWithError("no frames");
    state.SetIterationTime(grabbed->cpuSeconds / static_cast<double>(picture.frames));
    countFrames(state, movie, picture, recordingSeconds, rate);
    state.counters["X server cores"] = grabbed->serverCores;
  }
}

void screenRecordingOpening(benchmark::State& state, RecordingRun run) {
  RecordingScene& scene = recordingScene();
  const auto display = recordedDisplay(scene);
  if (!display) return state.SkipWithError(display.error().c_str());
  for (auto _ : state) {
    const BusyDesktop desktop(scene.server.display(), 2 * framesPerSecond(run.rate));
    const StatusChip chip(scene.server.display());
    const BusyProcesses busy(run.busyProcesses);
    const auto movie = recordThroughTheEngine(scene, *display, run.rate, openingSeconds, desktop);
    if (!movie) return state.SkipWithError(movie.error().c_str());
    state.SetIterationTime(movie->startSeconds);
    if (!countOpening(state, movie->file)) return state.SkipWithError("the movie's steps could not be read");
    std::filesystem::remove(movie->file);
  }
}

// Its time is that of the grabber's start to its end, less the movie's length: nothing a person waits for
// before the first picture can be told apart from it.
void screenRecordingOpeningReference(benchmark::State& state, RecordingRun run) {
  RecordingScene& scene = recordingScene();
  const std::filesystem::path movie = scene.folder.path() / "opening reference.mp4";
  for (auto _ : state) {
    const BusyDesktop desktop(scene.server.display(), 2 * framesPerSecond(run.rate));
    const StatusChip chip(scene.server.display());
    const BusyProcesses busy(run.busyProcesses);
    const auto started = std::chrono::steady_clock::now();
    if (!grabWithTheReference(scene, framesPerSecond(run.rate), openingSeconds, movie)) {
      return state.SkipWithError("no ffmpeg");
    }
    const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - started;
    state.SetIterationTime(std::max(0.0, ran.count() - openingSeconds));
    if (!countOpening(state, movie)) return state.SkipWithError("the movie's steps could not be read");
  }
}

// Each measure is a name and its run; the reference records the same desktop beside the same busy
// programs.
using RecordingMeasure = void (*)(benchmark::State&, RecordingRun);

void registerRecording(const std::string& name, RecordingRun run, RecordingMeasure measure,
                       RecordingMeasure reference) {
  for (const auto& [measured, function] : {std::pair{name, measure}, std::pair{name + "/reference", reference}}) {
    benchmark::RegisterBenchmark(measured.c_str(), function, run)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
}

const bool registered = [] {
  registerRecording("screen recording 1080p30", {VideoFrameRate::fps30}, &screenRecording, &screenRecordingReference);
  registerRecording("screen recording 1080p30 busy", {VideoFrameRate::fps30, 4}, &screenRecording,
                    &screenRecordingReference);
  registerRecording("screen recording 1080p60", {VideoFrameRate::fps60}, &screenRecording, &screenRecordingReference);
  registerRecording("screen recording opening 1080p30", {VideoFrameRate::fps30}, &screenRecordingOpening,
                    &screenRecordingOpeningReference);
  registerRecording("screen recording opening 1080p30 busy", {VideoFrameRate::fps30, 4}, &screenRecordingOpening,
                    &screenRecordingOpeningReference);
  return true;
}();

}  // namespace
}  // namespace quorvel
