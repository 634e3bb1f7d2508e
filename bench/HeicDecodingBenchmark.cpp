// HEIC screenshots the application wrote, read back from a library folder through the bounded decoding
// child, each beside the same work with the decoder in this process (as before the child):
//   - the library's thumbnails of 100 full-HD screenshots;
//   - the text of 20 of them;
//   - one picture alone, 64 × 64 and full HD: what the child's start and hand-back cost a picture.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <QImage>

#include "PictureFiles/BoundedHeicDecoder.h"
#include "PictureFiles/HeicInProcess.h"
#include "PictureFiles/PictureEncoders.h"
#include "ProductServices/Library/LiveLibraryThumbnailer.h"
#include "ProductUI/Thumbnails/ThumbnailScaling.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "TextPicture.h"
#include "UnderstandingLive/LiveTextRecogniser.h"

namespace quorvel {
namespace {

constexpr int thumbnailCount = 100;
constexpr int readingCount = 20;
constexpr int thumbnailSide = 256;
// A reading takes about a second; this only bounds one that never ends.
constexpr std::chrono::minutes patience{10};

std::vector<std::uint8_t> heicOf(const PixelImage& pixels) {
  std::optional<std::vector<std::uint8_t>> bytes = PictureEncoders::encodeHeic({pixels});
  if (!bytes) throw std::runtime_error("no HEIC encoder");
  return std::move(*bytes);
}

struct ScreenshotFiles {
  testing::TemporaryFolder folder;
  std::vector<std::filesystem::path> screenshots;
  std::vector<std::uint8_t> screenshot;
  std::vector<std::uint8_t> small;

  ScreenshotFiles() {
    // A window with a line of large text on a full-HD desktop, as the application encodes its shots.
    screenshot = heicOf(
        testing::drawText({testing::windowOnDarkDesktop(), {}}, {{"INVOICE 4711", 260, 500}}, {120, true}).image);
    small = heicOf(testing::filledPicture(64, 64, 0x2060E0FF));
    for (int index = 0; index < thumbnailCount; ++index) {
      screenshots.push_back(folder.path() / ("Screenshot " + std::to_string(index) + ".heic"));
      std::ofstream(screenshots.back(), std::ios::binary)
          .write(reinterpret_cast<const char*>(screenshot.data()), static_cast<std::streamsize>(screenshot.size()));
    }
  }
};

const ScreenshotFiles& files() {
  static const ScreenshotFiles made;
  return made;
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

PixelImage decodedHere(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = fileBytes(path);
  std::optional<PictureDecoders::TransparentPixels> decoded = HeicInProcess::decode(bytes, false);
  if (!decoded) throw std::runtime_error("the screenshot does not decode");
  return std::move(decoded->pixels);
}

void thumbnails(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::filesystem::path& path : files().screenshots) {
      if (!LiveLibraryThumbnailer::picture(path, thumbnailSide)) throw std::runtime_error("no thumbnail");
    }
  }
}

void thumbnailsInProcess(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::filesystem::path& path : files().screenshots) {
      const PixelImage pixels = decodedHere(path);
      benchmark::DoNotOptimize(ownThumbnail(pixelView(pixels, false), thumbnailSide));
    }
  }
}

void read(LiveTextRecogniser& recogniser, SerialExecutor& executor, RecognitionImage image) {
  auto reading = spawn(executor, recogniser.recogniseText(std::move(image)));
  const auto text = blockingWait(reading, patience);
  if (!text || !*text || (*text)->lines.empty()) throw std::runtime_error("the recogniser read no text");
}

void textReading(benchmark::State& state, bool inProcess) {
  LiveTextRecogniser recogniser({"en-US"}, TileLayout::large);
  SerialExecutor executor("bench.heic");
  // The first reading loads the language data, which the application keeps for the next.
  read(recogniser, executor, RecognitionImage::pixels(decodedHere(files().screenshots[0])));
  for (auto _ : state) {
    for (int index = 0; index < readingCount; ++index) {
      const std::filesystem::path& path = files().screenshots[static_cast<std::size_t>(index)];
      read(recogniser, executor,
           inProcess ? RecognitionImage::pixels(decodedHere(path)) : RecognitionImage::file(path));
    }
  }
}

// The child's own CPU time, which the benchmark's CPU column leaves out, is counted beside it.
void onePicture(benchmark::State& state, const std::vector<std::uint8_t>& bytes, bool inProcess) {
  double childSeconds = 0;
  for (auto _ : state) {
    bool decoded = false;
    if (inProcess) {
      decoded = HeicInProcess::decode(bytes, false).has_value();
    } else {
      const BoundedHeicDecoder::Outcome outcome = BoundedHeicDecoder::decode(bytes, false);
      decoded = outcome.picture.has_value();
      childSeconds += outcome.cpuSeconds;
    }
    if (!decoded) throw std::runtime_error("the picture does not decode");
  }
  state.counters["child CPU ms"] = 1000 * childSeconds / static_cast<double>(state.iterations());
}

BENCHMARK(thumbnails)->Name("heic thumbnails x100")->Unit(benchmark::kMillisecond);
BENCHMARK(thumbnailsInProcess)->Name("heic thumbnails x100/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(textReading, child, false)
    ->Name("heic text reading x20")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(textReading, inProcess, true)
    ->Name("heic text reading x20/reference")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(onePicture, small, files().small, false)->Name("heic child 64x64")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(onePicture, smallInProcess, files().small, true)
    ->Name("heic child 64x64/reference")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(onePicture, screenshot, files().screenshot, false)
    ->Name("heic child 1080p")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(onePicture, screenshotInProcess, files().screenshot, true)
    ->Name("heic child 1080p/reference")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
