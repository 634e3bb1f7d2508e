#include "UnderstandingLive/LiveVisionTextReader.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "Understanding/Pictures/Brightness.h"
#include "PictureFiles/PictureLimits.h"
#include "UnderstandingLive/TesseractLanguages.h"

namespace quorvel {

// Engines loaded with the reader's languages and idle between readings.
class TesseractEngines {
 public:
  using Engine = std::unique_ptr<tesseract::TessBaseAPI>;

  explicit TesseractEngines(std::string languages) : languages_(std::move(languages)) {}

  // An idle engine, or a newly loaded one; nothing when the language data cannot be loaded.
  Engine take() {
    {
      std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        Engine engine = std::move(idle_.back());
        idle_.pop_back();
        return engine;
      }
    }
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    if (engine->Init(nullptr, languages_.c_str(), tesseract::OEM_LSTM_ONLY) != 0) return nullptr;
    // The engine's diagnostics would otherwise go to standard error.
    engine->SetVariable("debug_file", "/dev/null");
    // The library's default takes the whole picture for one block of text, and even its automatic
    // layout runs a side bar and the content beside it into one line. A screen is scattered text:
    // read as such, each piece stays apart, and the merger puts the pieces in reading order.
    engine->SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
    return engine;
  }

  void giveBack(Engine engine) {
    engine->Clear();
    std::lock_guard lock(mutex_);
    if (idle_.size() < largestIdleCount) idle_.push_back(std::move(engine));
  }

 private:
  // Each holds tens of megabytes of language data.
  static constexpr std::size_t largestIdleCount = 2;

  std::string languages_;
  std::mutex mutex_;
  std::vector<Engine> idle_;
};

namespace {

// Screens show about 96 pixels per inch; the engine guesses worse without being told.
constexpr int screenPixelsPerInch = 96;

std::vector<std::uint8_t> brightnessOf(const PixelImage& tile) {
  std::vector<std::uint8_t> levels(static_cast<std::size_t>(tile.width * tile.height));
  const std::uint8_t* bytes = tile.bgra.bytes().data();
  std::size_t index = 0;
  for (std::int64_t y = 0; y < tile.height; ++y) {
    const std::uint8_t* pixel = bytes + y * tile.bytesPerRow;
    for (std::int64_t x = 0; x < tile.width; ++x, pixel += 4) levels[index++] = brightness(pixel);
  }
  return levels;
}

std::string trimmed(const char* text) {
  std::string result = text != nullptr ? text : "";
  const std::size_t end = result.find_last_not_of(" \t\r\n");
  result.erase(end == std::string::npos ? 0 : end + 1);
  return result;
}

std::string textAt(const tesseract::ResultIterator& iterator, tesseract::PageIteratorLevel level) {
  const std::unique_ptr<char[]> text(iterator.GetUTF8Text(level));
  return trimmed(text.get());
}

LowerLeftBox boxAt(const tesseract::ResultIterator& iterator, tesseract::PageIteratorLevel level, double width,
                   double height) {
  int left = 0, top = 0, right = 0, bottom = 0;
  if (!iterator.BoundingBox(level, &left, &top, &right, &bottom)) return {};
  return {left / width, (height - bottom) / height, (right - left) / width, (bottom - top) / height};
}

std::vector<RawTextLine> linesOf(tesseract::TessBaseAPI& engine, double width, double height) {
  std::vector<RawTextLine> lines;
  const std::unique_ptr<tesseract::ResultIterator> iterator(engine.GetIterator());
  if (!iterator || iterator->Empty(tesseract::RIL_TEXTLINE)) return lines;
  do {
    RawTextLine line{textAt(*iterator, tesseract::RIL_TEXTLINE),
                     iterator->Confidence(tesseract::RIL_TEXTLINE) / 100.0,
                     boxAt(*iterator, tesseract::RIL_TEXTLINE, width, height),
                     {}};
    do {
      std::string word = textAt(*iterator, tesseract::RIL_WORD);
      if (!word.empty()) line.words.push_back({std::move(word), boxAt(*iterator, tesseract::RIL_WORD, width, height)});
    } while (!iterator->IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_WORD) &&
             iterator->Next(tesseract::RIL_WORD));
    if (!line.words.empty()) lines.push_back(std::move(line));
  } while (iterator->Next(tesseract::RIL_TEXTLINE));
  return lines;
}

Expected<std::vector<RawTextLine>, UnderstandingError> readWith(tesseract::TessBaseAPI& engine,
                                                                const PixelImage& tile) {
  // Set from whichever thread cancels the task; the engine asks between words.
  std::atomic<bool> stop = false;
  const CancellationHandler onCancel([&stop] { stop = true; });
  tesseract::ETEXT_DESC monitor;
  monitor.cancel = [](void* flag, int) { return static_cast<std::atomic<bool>*>(flag)->load(); };
  monitor.cancel_this = &stop;

  const std::vector<std::uint8_t> levels = brightnessOf(tile);
  const auto width = static_cast<int>(tile.width);
  const auto height = static_cast<int>(tile.height);
  engine.SetImage(levels.data(), width, height, 1, width);
  engine.SetSourceResolution(screenPixelsPerInch);
  const int status = engine.Recognize(&monitor);
  if (stop || isCancelled()) return unexpected(UnderstandingError::cancelled());
  if (status != 0) return unexpected(UnderstandingError::failed(LiveVisionTextReader::recognitionFailedCode));
  return linesOf(engine, width, height);
}

Expected<std::vector<RawTextLine>, UnderstandingError> readTile(TesseractEngines& engines, const PixelImage& tile) {
  if (isCancelled()) return unexpected(UnderstandingError::cancelled());
  if (!tile.isValid() || !PictureLimits::allows(tile.width, tile.height)) {
    return unexpected(UnderstandingError::unreadable());
  }
  TesseractEngines::Engine engine = engines.take();
  if (!engine) return unexpected(UnderstandingError::failed(LiveVisionTextReader::languageDataMissingCode));
  Expected<std::vector<RawTextLine>, UnderstandingError> lines = readWith(*engine, tile);
  engines.giveBack(std::move(engine));
  return lines;
}

}  // namespace

LiveVisionTextReader::LiveVisionTextReader(std::vector<std::string> languages)
    : languages_(std::move(languages)),
      engines_(std::make_shared<TesseractEngines>(TesseractLanguages::joined(languages_))) {}

Task<Expected<std::vector<RawTextLine>, UnderstandingError>> LiveVisionTextReader::readLines(PixelImage tile) {
  const std::shared_ptr<TesseractEngines> engines = engines_;
  // Named rather than made inside the co_await: g++ 12 destroys such a temporary twice.
  auto work = [&engines, &tile] { return readTile(*engines, tile); };
  co_return co_await runOn(globalExecutor(Priority::utility), std::move(work));
}

}  // namespace quorvel
