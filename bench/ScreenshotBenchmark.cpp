// Screenshots of a full-HD display on a private X server showing text and coloured blocks, as a
// desktop shows them:
//   - display to PNG file: the capture, the encoding and the file writer against reading the root with
//     the plain request and writing it with libpng's defaults, in time and in file size;
//   - grabs, plain and composed without a panel, against copying the picture's bytes once;
//   - the same PNG file in this process against a screenshot program's whole run, when one is installed,
//     in time and, for ImageMagick's import, in file size.
#include <benchmark/benchmark.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CaptureBar/Shots/FixedShotsFolder.h"
#include "CaptureBar/Shots/ShotFileWriter.h"
#include "ProductServices/X11/LiveScreenshotCapturer.h"
#include "QuorvelCore/PanelMarker.h"
#include "TextPicture.h"
#include "X11/PrivateXServer.h"
#include "X11/TestClient.h"

extern char** environ;

namespace quorvel {
namespace {

constexpr std::int64_t width = 1920;
constexpr std::int64_t height = 1080;

// Lines of text on white with coloured blocks between them.
PixelImage desktop() {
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

struct Screen {
  testing::PrivateXServer server{static_cast<int>(width), static_cast<int>(height)};
  testing::TestClient client{server.display()};
  std::shared_ptr<LiveWindowLister> lister;
  std::unique_ptr<LiveScreenshotCapturer> capturer;
  DisplayID display;
  xcb_window_t panel = 0;

  Screen() {
    auto connection = *X11Connection::open(server.display());
    lister = std::make_shared<LiveWindowLister>(connection, std::make_shared<LiveDisplayLister>(connection, 1),
                                                PanelMarker::atomName(ProductIdentity::current()), getpid());
    capturer = std::make_unique<LiveScreenshotCapturer>(lister);
    const xcb_window_t background = client.create({.rect = {0, 0, width, height}, .colour = 0xFFFFFF});
    client.draw(background, desktop());
    // The application's own ordinary window, as the library window would be.
    client.create({.rect = {1300, 900, 300, 120},
                   .colour = 0x808080,
                   .title = "Library",
                   .processID = static_cast<std::uint32_t>(getpid())});
    display = lister->listContent()->displays.front().description.id;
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
  const std::filesystem::path folder = std::filesystem::path(QUORVEL_TEST_BINARY_DIR) / "screenshots";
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

void displayToPng(benchmark::State& state) {
  screen().hidePanel();
  const ShotFileWriter files = writer();
  std::int64_t size = 0;
  for (auto _ : state) size = displayToPngFile(state, files);
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(displayToPng)->Name("display to png file")->Unit(benchmark::kMillisecond)->UseRealTime();

void writeWithLibpngDefaults(const std::uint8_t* pixels, const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng failed");
  png_init_io(png, file);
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

void plainRequestAndLibpng(benchmark::State& state) {
  screen().hidePanel();
  xcb_connection_t* xcb = screen().client.xcb();
  const std::filesystem::path path = outputFolder() / "reference.png";
  for (auto _ : state) {
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        xcb, xcb_get_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, screen().client.root(), 0, 0, width, height, ~0u), nullptr);
    writeWithLibpngDefaults(xcb_get_image_data(image), path);
    std::free(image);
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(plainRequestAndLibpng)->Name("display to png file/reference")->Unit(benchmark::kMillisecond)->UseRealTime();

void grab(benchmark::State& state) {
  screen().hidePanel();
  for (auto _ : state) {
    benchmark::DoNotOptimize(screen().capturer->captureNow({DisplayTarget{screen().display}, false, false}));
  }
}
BENCHMARK(grab)->Name("1080p grab")->Unit(benchmark::kMillisecond)->UseRealTime();

void composedGrab(benchmark::State& state) {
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

// A screenshot program's whole run, from start to its file `output` on disk, whose size it reports.
void program(benchmark::State& state, std::vector<std::string> arguments, const std::string& output) {
  screen().hidePanel();
  std::vector<std::string> variables{"DISPLAY=" + screen().server.display()};
  if (const char* path = std::getenv("PATH")) variables.push_back(std::string("PATH=") + path);
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environment.data()) != 0) {
      state.SkipWithError("the program did not start");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  std::error_code error;
  const auto size = std::filesystem::file_size(output, error);
  if (!error) state.counters["bytes"] = static_cast<double>(size);
}

void displayToPngAgain(benchmark::State& state) { displayToPng(state); }

bool installed(const char* program) {
  for (const char* folder : {"/usr/bin/", "/usr/local/bin/"}) {
    if (access((std::string(folder) + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

const bool programsRegistered = [] {
  const std::string folder = std::filesystem::path(QUORVEL_TEST_BINARY_DIR) / "screenshots";
  if (installed("scrot")) {
    benchmark::RegisterBenchmark("whole run vs scrot", displayToPngAgain)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("whole run vs scrot/reference", program,
                                 std::vector<std::string>{"scrot", "-o", folder + "/scrot.png"}, folder + "/scrot.png")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  if (installed("xwd")) {
    benchmark::RegisterBenchmark("whole run vs xwd/reference", program,
                                 std::vector<std::string>{"xwd", "-root", "-silent", "-out", folder + "/root.xwd"},
                                 folder + "/root.xwd")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("whole run vs xwd", displayToPngAgain)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  if (installed("import")) {
    benchmark::RegisterBenchmark("whole run vs import", displayToPngAgain)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("whole run vs import/reference", program,
                                 std::vector<std::string>{"import", "-window", "root", folder + "/import.png"},
                                 folder + "/import.png")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace
}  // namespace quorvel
