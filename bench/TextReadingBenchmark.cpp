// Reading a dense full-HD screen of text (60 lines across the width) through the application's text
// recogniser against one call of the engine on the whole picture, the work of the engine's own
// command without its start and loading. Besides the time, each reports its word recall: the share
// of the drawn words that it read, each reading counted once. Both run with the process held to 4
// cores, then to 2. Then the same for a screen of a few large words in a white window on a dark
// desktop, held to 4 cores.
//
// The process must start with OMP_THREAD_LIMIT=1, as the application's does (tools/bench sets it):
// the engine's OpenMP reads it once, and tiles are read in parallel anyway.
#include <benchmark/benchmark.h>
#include <tesseract/baseapi.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CoreLimit.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "TextPicture.h"
#include "UnderstandingLive/LiveTextRecogniser.h"

namespace quorvel {
namespace {

constexpr std::int64_t width = 1920;
constexpr std::int64_t height = 1080;
constexpr int lineCount = 60;
constexpr int pixelSize = 13;
constexpr int lineSpacing = 17;
// About 1,500 pixels at that size, so every line stays inside the picture.
constexpr std::size_t charactersPerLine = 200;

// A full reading takes seconds; this only bounds a reading that never ends.
constexpr std::chrono::minutes patience{10};

const testing::TextPicture& denseScreen() {
  static const testing::TextPicture drawn = [] {
    const std::vector<std::string_view> words = {
        "the",      "report",   "meeting",  "garden",  "invoice",  "number",   "friday",   "window",  "project",
        "schedule", "quarter",  "figures",  "budget",  "review",   "draft",    "notes",    "please",  "bring",
        "and",      "for",      "with",     "from",    "about",    "after",    "before",   "under",   "between",
        "client",   "account",  "payment",  "balance", "total",    "open",     "close",    "save",    "print",
        "message",  "reply",    "forward",  "search",  "folder",   "settings", "network",  "server",  "update",
        "version",  "release",  "feature",  "support", "customer", "order",    "delivery", "address", "phone",
        "monday",   "tuesday",  "morning",  "evening", "office",   "team",     "manager",  "design",  "market",
        "sales",    "growth",   "quality",  "service", "product",  "price",    "discount", "summer",  "winter",
        "travel",   "hotel",    "station",  "ticket",  "library",  "picture",  "movie",    "record",  "screen",
        "button",   "keyboard", "language", "history", "science",  "nature",   "water",    "green",   "yellow",
    };
    std::mt19937 random(60);
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::vector<testing::PlacedLine> lines;
    for (int row = 0; row < lineCount; ++row) {
      std::string text(words[pick(random)]);
      for (std::string_view word = words[pick(random)]; text.size() + 1 + word.size() <= charactersPerLine;
           word = words[pick(random)]) {
        text += ' ';
        text += word;
      }
      lines.push_back({std::move(text), 20, 24 + lineSpacing * row});
    }
    return testing::drawText(width, height, lines, pixelSize);
  }();
  return drawn;
}

const testing::TextPicture& largeTextScreen() {
  static const testing::TextPicture drawn = [] {
    return testing::drawText(
        testing::drawText({testing::windowOnDarkDesktop(), {}}, {{"INVOICE 4711", 260, 500}}, {200, true}),
        {{"KESTREL", 260, 760}}, {150, false});
  }();
  return drawn;
}

// Each word read matches at most one drawn word of the same text.
double recall(const std::vector<std::string>& read, const std::vector<testing::DrawnWord>& drawn) {
  std::map<std::string, int> unmatched;
  for (const std::string& word : read) ++unmatched[word];
  double found = 0;
  for (const testing::DrawnWord& word : drawn) {
    if (auto at = unmatched.find(word.text); at != unmatched.end() && at->second > 0) {
      --at->second;
      ++found;
    }
  }
  return found / static_cast<double>(drawn.size());
}

bool singleEngineThread(benchmark::State& state) {
  const char* limit = std::getenv("OMP_THREAD_LIMIT");
  if (limit != nullptr && std::string_view(limit) == "1") return true;
  state.SkipWithError("start the process with OMP_THREAD_LIMIT=1");
  return false;
}

std::vector<std::string> readWithRecogniser(LiveTextRecogniser& recogniser, SerialExecutor& executor,
                                            const PixelImage& image) {
  auto reading = spawn(executor, recogniser.recogniseText(RecognitionImage::pixels(image)));
  const auto text = blockingWait(reading, patience);
  if (!text || !*text) throw std::runtime_error("the recogniser gave no text");
  std::vector<std::string> words;
  for (const RecognisedLine& line : (*text)->lines) {
    for (const RecognisedWord& word : line.words) words.push_back(word.text);
  }
  return words;
}

void recogniser(benchmark::State& state, const testing::TextPicture& screen, int cores) {
  if (!singleEngineThread(state)) return;
  const testing::CoreLimit limit(cores);
  if (!limit.held()) {
    state.SkipWithError("too few cores");
    return;
  }
  LiveTextRecogniser recogniser({"en-US"}, TileLayout::large);
  SerialExecutor executor("bench.text");
  // The first reading loads the language data, which the application keeps for the next.
  std::vector<std::string> words = readWithRecogniser(recogniser, executor, screen.image);
  for (auto _ : state) words = readWithRecogniser(recogniser, executor, screen.image);
  state.counters["recall"] = recall(words, screen.words);
}

std::vector<std::string> readWithEngine(tesseract::TessBaseAPI& engine, const PixelImage& image) {
  engine.SetImage(image.bgra.bytes().data(), static_cast<int>(image.width), static_cast<int>(image.height), 4,
                  static_cast<int>(image.bytesPerRow));
  if (engine.Recognize(nullptr) != 0) throw std::runtime_error("the engine could not read the picture");
  std::vector<std::string> words;
  const std::unique_ptr<tesseract::ResultIterator> iterator(engine.GetIterator());
  if (!iterator || iterator->Empty(tesseract::RIL_WORD)) return words;
  do {
    const std::unique_ptr<const char[]> word(iterator->GetUTF8Text(tesseract::RIL_WORD));
    if (word) words.emplace_back(word.get());
  } while (iterator->Next(tesseract::RIL_WORD));
  return words;
}

void wholePicture(benchmark::State& state, const testing::TextPicture& screen, int cores) {
  if (!singleEngineThread(state)) return;
  const testing::CoreLimit limit(cores);
  if (!limit.held()) {
    state.SkipWithError("too few cores");
    return;
  }
  tesseract::TessBaseAPI engine;
  if (engine.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
    state.SkipWithError("no English language data");
    return;
  }
  engine.SetVariable("debug_file", "/dev/null");
  std::vector<std::string> words = readWithEngine(engine, screen.image);
  for (auto _ : state) words = readWithEngine(engine, screen.image);
  state.counters["recall"] = recall(words, screen.words);
}
// The 2-core measure's name does not begin like the 4-core one's, whose target is stricter.
const bool registered = [] {
  struct Measure {
    const char* name;
    const testing::TextPicture& (*screen)();
    int cores;
  };
  for (const Measure& measure :
       {Measure{"text reading 4 cores", denseScreen, 4}, Measure{"2-core text reading", denseScreen, 2},
        Measure{"large text reading 4 cores", largeTextScreen, 4}}) {
    const auto screen = measure.screen;
    const int held = measure.cores;
    benchmark::RegisterBenchmark(measure.name,
                                 [screen, held](benchmark::State& state) { recogniser(state, screen(), held); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark((std::string(measure.name) + "/reference").c_str(),
                                 [screen, held](benchmark::State& state) { wholePicture(state, screen(), held); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
  }
  return true;
}();

}  // namespace
}  // namespace quorvel
