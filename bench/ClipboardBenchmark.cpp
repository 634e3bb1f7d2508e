// Pasting a screenshot of a 4K display into another program (xclip asking for image/png on a private X
// server), the picture held on the clipboard as a promise:
//   - the first paste of a fresh screenshot, which encodes it, against encoding its pixels as PNG alone;
//   - a second paste of the same screenshot against the first.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Clipboard/OtherProgram.h"
#include "PictureFiles/PictureEncoders.h"
#include "ProductServices/Clipboard/LivePasteboard.h"
#include "ProductServices/Shots/LiveShotPicture.h"
#include "TextPicture.h"

namespace quorvel {
namespace {

constexpr std::int64_t width = 3840;
constexpr std::int64_t height = 2160;

// Lines of text on white, as a desktop of documents shows them.
const PixelImage& desktop() {
  static const PixelImage picture = [] {
    static const std::vector<std::string_view> words{"screen",  "capture", "window", "display", "library",
                                                     "picture", "search",  "record", "folder",  "2026"};
    std::mt19937 random(2160);
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::vector<testing::PlacedLine> lines;
    for (int row = 0; row < 60; ++row) {
      std::string text;
      while (text.size() < 160) {
        text += words[pick(random)];
        text += ' ';
      }
      lines.push_back({std::move(text), 40 + (row % 3) * 12, 40 + 35 * row});
    }
    return testing::drawText(width, height, lines, 22).image;
  }();
  return picture;
}

LivePasteboard& pasteboard() {
  static LivePasteboard* made = [] {
    testing::startClipboardApplication();
    return new LivePasteboard;
  }();
  return *made;
}

void paste(benchmark::State& state) {
  if (!testing::pastedByOtherProgram("image/png")) state.SkipWithError("nothing was pasted");
}

void firstPaste(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    pasteboard().copy(std::make_shared<LiveShotPicture>(desktop(), false, 1));
    state.ResumeTiming();
    paste(state);
  }
}
BENCHMARK(firstPaste)->Name("4k screenshot paste")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(firstPaste)->Name("4k second paste/reference")->Unit(benchmark::kMillisecond)->UseRealTime();

void encodeAlone(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(PictureEncoders::encodePng({desktop(), false, 72}));
  }
}
BENCHMARK(encodeAlone)->Name("4k screenshot paste/reference")->Unit(benchmark::kMillisecond)->UseRealTime();

void secondPaste(benchmark::State& state) {
  pasteboard().copy(std::make_shared<LiveShotPicture>(desktop(), false, 1));
  paste(state);
  for (auto _ : state) paste(state);
}
BENCHMARK(secondPaste)->Name("4k second paste")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorvel
