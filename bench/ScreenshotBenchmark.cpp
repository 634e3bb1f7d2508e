// Screenshots of a full-HD display on a private X server, on two desktops: a text screen (lines of text
// on white with coloured blocks, which a palette holds) and a photo desktop (a photo full screen, which
// none does):
//   - display to PNG file: the capture, the encoding and the file writer against reading the root with
//     the plain request and writing it with libpng at ImageMagick's own PNG settings (zlib level 7,
//     adaptive row filters), in time and in file size;
//   - grabs, plain and composed without a panel, against copying the picture's bytes once;
//   - the same PNG file in this process against ImageMagick's import of the same display, less import's
//     start-up: each turn also runs import on a window of one pixel, and the turn counts the difference,
//     so that what is compared is grabbing, encoding and writing and not starting a program. In time and
//     in file size;
//   - against scrot's and xwd's whole runs, start-up included, when they are installed.
#include <benchmark/benchmark.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "CaptureBar/Shots/FixedShotsFolder.h"
#include "CaptureBar/Shots/ShotFileWriter.h"
#include "PhotoPicture.h"
#include "ProductServices/X11/LiveScreenshotCapturer.h"
#include "QuorvelCore/Desktop/PanelMarker.h"
#include "Support/TestFolders.h"
#include "TextPicture.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"

extern char** environ;

namespace quorvel {
namespace {

constexpr std::int64_t width = 1920;
constexpr std::int64_t height = 1080;

// Lines of text on white with coloured blocks between them.
PixelImage textScreen() {
  static const std::vector<std::string_view> words{
      "screen",  "capture",  "window", "display", "library", "picture", "search", "record", "settings", "folder",
      "preview", "shortcut", "markup", "export",  "series",  "text",    "file",   "Monday", "invoice",  "2026"};
  std::mt19937 random(1080);
  std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
  std::vector<testing::PlacedLine> lines;
  for (int row = 0; row < 45; ++row) {
    std::string text;
    while (text.size() < 110) {
      text += words[pick(random)];
      text += ' ';
    }
    lines.push_back({std::move(text), 24 + (row % 3) * 8, 28 + 23 * row});
  }
  PixelImage picture = testing::drawText(width, height, lines, 15).image;
  const auto bytes = picture.bgra.mutableBytes();
  const std::uint32_t colours[] = {0x3060C0, 0xE08030, 0x40A040, 0xC03050};
  for (int block = 0; block < 8; ++block) {
    const std::int64_t left = 1300 + (block % 2) * 280;
    const std::int64_t top = 60 + (block / 2) * 250;
    for (std::int64_t y = top; y < top + 200; ++y) {
      for (std::int64_t x = left; x < left + 240; ++x) {
        std::memcpy(bytes.data() + y * picture.bytesPerRow + x * 4, &colours[block % 4], 4);
      }
    }
  }
  return picture;
}

// A camera's photo full screen.
PixelImage photoDesktop() { return bench::photoPicture(static_cast<int>(width), static_cast<int>(height), 2); }

struct Desktop {
  // As the measures' names carry it.
  const char* name;
  PixelImage (*picture)();
};

const Desktop desktops[] = {{"text screen", &textScreen}, {"photo desktop", &photoDesktop}};

struct Screen {
  testing::PrivateXServer server{static_cast<int>(width), static_cast<int>(height)};
  testing::TestClient client{server.display()};
  std::shared_ptr<LiveWindowLister> lister;
  std::unique_ptr<LiveScreenshotCapturer> capturer;
  DisplayID display;
  // Under the desktop, so that the display's pictures never show it: what ImageMagick's start-up is
  // timed on.
  xcb_window_t onePixel = 0;
  xcb_window_t background = 0;
  const Desktop* shown = nullptr;
  xcb_window_t panel = 0;

  Screen() {
    auto connection = *X11Connection::open(server.display());
    lister = std::make_shared<LiveWindowLister>(connection, std::make_shared<LiveDisplayLister>(connection, 1),
                                                PanelMarker::atomName(ProductIdentity::current()), getpid());
    capturer = std::make_unique<LiveScreenshotCapturer>(lister);
    onePixel = client.create({.rect = {0, 0, 1, 1}, .colour = 0xFFFFFF});
    background = client.create({.rect = {0, 0, width, height}, .colour = 0xFFFFFF});
    // The application's own ordinary window, as the library window would be.
    client.create({.rect = {1300, 900, 300, 120},
                   .colour = 0x808080,
                   .title = "Library",
                   .processID = static_cast<std::uint32_t>(getpid())});
    display = lister->listContent()->displays.front().description.id;
  }

  void show(const Desktop& desktop) {
    hidePanel();
    if (shown == &desktop) return;
    client.draw(background, desktop.picture());
    shown = &desktop;
  }

  void showPanel() {
    panel = client.create({.rect = {600, 400, 500, 300},
                           .colour = 0x00FF00,
                           .overrideRedirect = true,
                           .processID = static_cast<std::uint32_t>(getpid())});
    client.setCardinals(panel, PanelMarker::atomName(ProductIdentity::current()), {1});
    lister->listContent();
  }

  void hidePanel() {
    if (panel == 0) return;
    xcb_destroy_window(client.xcb(), panel);
    client.sync();
    panel = 0;
    lister->listContent();
  }
};

Screen& screen() {
  static Screen made;
  return made;
}

std::filesystem::path outputFolder() {
  const std::filesystem::path folder = std::filesystem::path(quorvel::testing::testBinaryFolder()) / "screenshots";
  std::filesystem::create_directories(folder);
  return folder;
}

ShotFileWriter writer() {
  return ShotFileWriter(std::make_shared<FixedShotsFolder>(outputFolder()), ProductIdentity::current(), "UTC",
                        {ShotFileWriter::allPlacements.begin(), ShotFileWriter::allPlacements.end()},
                        ShotFileWriter::writingWithoutOverwriting());
}

// One PNG file of the display as the application writes it; its size in bytes.
std::int64_t displayToPngFile(benchmark::State& state, const ShotFileWriter& files) {
  const auto shot = screen().capturer->captureNow({DisplayTarget{screen().display}, false, false});
  if (!shot) throw std::runtime_error("the display was not captured");
  const auto bytes = shot->picture->encoded(ScreenshotFormat::png);
  const auto file = files.write(*bytes, shot->capturedAt, ScreenshotFormat::png);
  if (!file) throw std::runtime_error("the file was not written");
  state.PauseTiming();
  std::filesystem::remove(*file);
  state.ResumeTiming();
  return static_cast<std::int64_t>(bytes->size());
}

void displayToPng(benchmark::State& state, const Desktop& desktop) {
  screen().show(desktop);
  const ShotFileWriter files = writer();
  std::int64_t size = 0;
  for (auto _ : state) size = displayToPngFile(state, files);
  state.counters["bytes"] = static_cast<double>(size);
}

// ImageMagick writes a PNG at its default quality of 75: zlib level 7, and row filter 5, libpng's
// adaptive choice among all filters for each row.
void writeAsImageMagickDoes(const std::uint8_t* pixels, const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("the reference file could not be made");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng failed");
  png_init_io(png, file);
  png_set_compression_level(png, 7);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (std::int64_t row = 0; row < height; ++row) png_write_row(png, pixels + row * width * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

void plainRequestAndLibpng(benchmark::State& state, const Desktop& desktop) {
  screen().show(desktop);
  xcb_connection_t* xcb = screen().client.xcb();
  const std::filesystem::path path = outputFolder() / "reference.png";
  for (auto _ : state) {
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        xcb, xcb_get_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, screen().client.root(), 0, 0, width, height, ~0u), nullptr);
    writeAsImageMagickDoes(xcb_get_image_data(image), path);
    std::free(image);
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void grab(benchmark::State& state) {
  screen().show(desktops[0]);
  for (auto _ : state) {
    benchmark::DoNotOptimize(screen().capturer->captureNow({DisplayTarget{screen().display}, false, false}));
  }
}
BENCHMARK(grab)->Name("1080p grab")->Unit(benchmark::kMillisecond)->UseRealTime();

void composedGrab(benchmark::State& state) {
  screen().show(desktops[0]);
  screen().showPanel();
  for (auto _ : state) {
    benchmark::DoNotOptimize(screen().capturer->captureNow({DisplayTarget{screen().display}, false, false}));
  }
  screen().hidePanel();
}
BENCHMARK(composedGrab)->Name("1080p composed grab")->Unit(benchmark::kMillisecond)->UseRealTime();

void copyBytes(benchmark::State& state) {
  const std::vector<std::uint8_t> source(static_cast<std::size_t>(width * height * 4), 0x5A);
  std::vector<std::uint8_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(copyBytes)->Name("1080p grab/reference")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(copyBytes)->Name("1080p composed grab/reference")->Unit(benchmark::kMillisecond)->UseRealTime();

// Another program, started with the test display and the path, run to its end; its wall time in seconds.
class Program {
 public:
  explicit Program(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {
    variables_.push_back("DISPLAY=" + screen().server.display());
    if (const char* path = std::getenv("PATH")) variables_.push_back(std::string("PATH=") + path);
    for (std::string& variable : variables_) environment_.push_back(variable.data());
    environment_.push_back(nullptr);
    for (std::string& argument : arguments_) argv_.push_back(argument.data());
    argv_.push_back(nullptr);
  }

  double run() {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv_[0], nullptr, nullptr, argv_.data(), environment_.data()) != 0) {
      throw std::runtime_error(std::string(argv_[0]) + " did not start");
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(std::string(argv_[0]) + " failed");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  std::vector<std::string> arguments_;
  std::vector<std::string> variables_;
  std::vector<char*> environment_;
  std::vector<char*> argv_;
};

void countBytes(benchmark::State& state, const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (!error) state.counters["bytes"] = static_cast<double>(size);
}

// A screenshot program's whole run, from start to its file `output` on disk, whose size it reports.
void wholeRun(benchmark::State& state, std::vector<std::string> arguments, const std::filesystem::path& output) {
  screen().show(desktops[0]);
  Program program(std::move(arguments));
  for (auto _ : state) program.run();
  countBytes(state, output);
}

// import's run on the display less its run on one pixel: its grab, encoding and writing.
void importLessStartUp(benchmark::State& state, const Desktop& desktop) {
  screen().show(desktop);
  const std::filesystem::path output = outputFolder() / "import.png";
  Program display({"import", "-window", "root", output.string()});
  Program startUp({"import", "-window", std::to_string(screen().onePixel), (outputFolder() / "pixel.png").string()});
  double startUpSeconds = 0;
  for (auto _ : state) {
    const double started = startUp.run();
    state.SetIterationTime(display.run() - started);
    startUpSeconds += started;
  }
  countBytes(state, output);
  state.counters["start-up ms"] = 1000 * startUpSeconds / static_cast<double>(state.iterations());
}

bool installed(const char* program) {
  for (const char* folder : {"/usr/bin/", "/usr/local/bin/"}) {
    if (access((std::string(folder) + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

const bool registered = [] {
  for (const Desktop& desktop : desktops) {
    const std::string name = std::string("display to png file: ") + desktop.name;
    benchmark::RegisterBenchmark(name.c_str(), displayToPng, desktop)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((name + "/reference").c_str(), plainRequestAndLibpng, desktop)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  if (installed("import")) {
    for (const Desktop& desktop : desktops) {
      const std::string name = std::string("whole run vs import: ") + desktop.name;
      benchmark::RegisterBenchmark(name.c_str(), displayToPng, desktop)->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark((name + "/reference").c_str(), importLessStartUp, desktop)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime();
    }
  }
  const std::filesystem::path folder = outputFolder();
  if (installed("scrot")) {
    benchmark::RegisterBenchmark("whole run vs scrot", displayToPng, desktops[0])
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("whole run vs scrot/reference", wholeRun,
                                 std::vector<std::string>{"scrot", "-o", folder / "scrot.png"}, folder / "scrot.png")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  if (installed("xwd")) {
    benchmark::RegisterBenchmark("whole run vs xwd", displayToPng, desktops[0])
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("whole run vs xwd/reference", wholeRun,
                                 std::vector<std::string>{"xwd", "-root", "-silent", "-out", folder / "root.xwd"},
                                 folder / "root.xwd")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace
}  // namespace quorvel
