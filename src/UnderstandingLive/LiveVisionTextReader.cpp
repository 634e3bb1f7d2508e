#include "UnderstandingLive/LiveVisionTextReader.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "Understanding/Pictures/Brightness.h"
#include "PictureFiles/PictureLimits.h"
#include "Understanding/Text/TextBandPlan.h"
#include "UnderstandingLive/TesseractLanguages.h"

namespace quorvel {

namespace {

// The cores this process may run on; at least one.
std::int64_t usableCoreCount() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return std::max(CPU_COUNT(&cores), 1);
}

// The engine's diagnostics would otherwise go to standard error. Where they go is one setting of the
// whole process, which every engine reads: it is written once, before the first engine is made.
void quietenEngines() {
  static const bool quietened = [] {
    tesseract::TessBaseAPI settings;
    return settings.SetVariable("debug_file", "/dev/null");
  }();
  static_cast<void>(quietened);
}

}  // namespace

// Engines loaded with the reader's languages and idle between readings, and how many are reading.
class TesseractEngines {
 public:
  using Engine = std::unique_ptr<tesseract::TessBaseAPI>;

  explicit TesseractEngines(std::string languages) : languages_(std::move(languages)) {}

  // An idle engine, or a newly loaded one; nothing when the language data cannot be loaded.
  Engine take() {
    {
      std::lock_guard lock(mutex_);
      ++reading_;
      if (!idle_.empty()) {
        Engine engine = std::move(idle_.back());
        idle_.pop_back();
        return engine;
      }
    }
    quietenEngines();
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    if (engine->Init(nullptr, languages_.c_str(), tesseract::OEM_LSTM_ONLY) != 0) {
      std::lock_guard lock(mutex_);
      --reading_;
      return nullptr;
    }
    return engine;
  }

  void giveBack(Engine engine) {
    engine->Clear();
    // Each holds tens of megabytes of language data, but loading one takes longer than reading a
    // band: as many are kept as a reading can use at once.
    const auto largestIdleCount = static_cast<std::size_t>(usableCoreCount());
    std::lock_guard lock(mutex_);
    --reading_;
    if (idle_.size() < largestIdleCount) idle_.push_back(std::move(engine));
  }

  // Engines that may start reading besides those reading now, one per core.
  std::int64_t spareCount() const {
    const std::int64_t cores = usableCoreCount();
    std::lock_guard lock(mutex_);
    return std::max<std::int64_t>(cores - reading_, 0);
  }

 private:
  std::string languages_;
  mutable std::mutex mutex_;
  std::vector<Engine> idle_;
  std::int64_t reading_ = 0;
};

namespace {

// Screens show about 96 pixels per inch; the engine guesses worse without being told.
constexpr int screenPixelsPerInch = 96;

// A tile as the engines read it: 8-bit brightness, rows without padding.
struct GreyTile {
  std::vector<std::uint8_t> levels;
  int width = 0;
  int height = 0;
};

// The bands of a tile that engines read side by side, in the layout mode that found its lines; none
// when the tile shows no text, or when it is one band, read already by the engine that laid it out.
struct TileBands {
  std::shared_ptr<const GreyTile> tile;
  std::vector<PixelRect> bands;
  tesseract::PageSegMode mode = tesseract::PSM_SPARSE_TEXT;
  std::vector<RawTextLine> lines;
};

using BandLines = Expected<std::vector<RawTextLine>, UnderstandingError>;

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

// The engine gives the box in the band it read, `bandTop` rows down the tile.
LowerLeftBox boxAt(const tesseract::ResultIterator& iterator, tesseract::PageIteratorLevel level, int bandTop,
                   const GreyTile& tile) {
  int left = 0, top = 0, right = 0, bottom = 0;
  if (!iterator.BoundingBox(level, &left, &top, &right, &bottom)) return {};
  const double width = tile.width;
  const double height = tile.height;
  top += bandTop;
  bottom += bandTop;
  return {left / width, (height - bottom) / height, (right - left) / width, (bottom - top) / height};
}

std::vector<RawTextLine> linesOf(tesseract::TessBaseAPI& engine, int bandTop, const GreyTile& tile) {
  std::vector<RawTextLine> lines;
  const std::unique_ptr<tesseract::ResultIterator> iterator(engine.GetIterator());
  if (!iterator || iterator->Empty(tesseract::RIL_TEXTLINE)) return lines;
  do {
    RawTextLine line{textAt(*iterator, tesseract::RIL_TEXTLINE),
                     iterator->Confidence(tesseract::RIL_TEXTLINE) / 100.0,
                     boxAt(*iterator, tesseract::RIL_TEXTLINE, bandTop, tile),
                     {}};
    do {
      std::string word = textAt(*iterator, tesseract::RIL_WORD);
      if (!word.empty()) line.words.push_back({std::move(word), boxAt(*iterator, tesseract::RIL_WORD, bandTop, tile)});
    } while (!iterator->IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_WORD) &&
             iterator->Next(tesseract::RIL_WORD));
    if (!line.words.empty()) lines.push_back(std::move(line));
  } while (iterator->Next(tesseract::RIL_TEXTLINE));
  return lines;
}

// The boxes of the lines the engine's layout analysis finds in `tile` in `mode`; nothing when it gives
// no layout, which it does for an empty page and when it fails.
std::optional<std::vector<PixelRect>> lineBoxesOf(tesseract::TessBaseAPI& engine, const GreyTile& tile,
                                                  tesseract::PageSegMode mode) {
  engine.SetImage(tile.levels.data(), tile.width, tile.height, 1, tile.width);
  engine.SetSourceResolution(screenPixelsPerInch);
  engine.SetPageSegMode(mode);
  const std::unique_ptr<tesseract::PageIterator> iterator(engine.AnalyseLayout());
  if (!iterator) return std::nullopt;
  std::vector<PixelRect> boxes;
  if (iterator->Empty(tesseract::RIL_TEXTLINE)) return boxes;
  do {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (iterator->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) {
      boxes.push_back({left, top, right - left, bottom - top});
    }
  } while (iterator->Next(tesseract::RIL_TEXTLINE));
  return boxes;
}

// Reads the picture the engine holds, whose top row lies `top` rows down the tile.
BandLines recognised(tesseract::TessBaseAPI& engine, int top, const GreyTile& tile) {
  // Set from whichever thread cancels the task; the engine asks between words.
  std::atomic<bool> stop = false;
  const CancellationHandler onCancel([&stop] { stop = true; });
  tesseract::ETEXT_DESC monitor;
  monitor.cancel = [](void* flag, int) { return static_cast<std::atomic<bool>*>(flag)->load(); };
  monitor.cancel_this = &stop;
  const int status = engine.Recognize(&monitor);
  if (stop || isCancelled()) return unexpected(UnderstandingError::cancelled());
  if (status != 0) return unexpected(UnderstandingError::failed(LiveVisionTextReader::recognitionFailedCode));
  return linesOf(engine, top, tile);
}

BandLines readWith(tesseract::TessBaseAPI& engine, const GreyTile& tile, const PixelRect& band,
                   tesseract::PageSegMode mode) {
  // The band is read as a picture of its own rather than through a rectangle of the whole tile:
  // the engine cuts the lines it recognises out of a rectangle's picture at the wrong height.
  const auto top = static_cast<int>(band.y);
  engine.SetImage(tile.levels.data() + static_cast<std::size_t>(top) * static_cast<std::size_t>(tile.width), tile.width,
                  static_cast<int>(band.height), 1, tile.width);
  engine.SetSourceResolution(screenPixelsPerInch);
  engine.SetPageSegMode(mode);
  return recognised(engine, top, tile);
}

// Lays the tile out once and cuts it into as many bands as engines may read at once, one per core
// besides those reading already; a tile of one band is read on by the engine that laid it out.
Expected<TileBands, UnderstandingError> bandsOf(TesseractEngines& engines, const PixelImage& tile) {
  if (isCancelled()) return unexpected(UnderstandingError::cancelled());
  if (!tile.isValid() || !PictureLimits::allows(tile.width, tile.height)) {
    return unexpected(UnderstandingError::unreadable());
  }
  auto grey = std::make_shared<const GreyTile>(
      GreyTile{brightnessOf(tile), static_cast<int>(tile.width), static_cast<int>(tile.height)});
  TesseractEngines::Engine engine = engines.take();
  if (!engine) return unexpected(UnderstandingError::failed(LiveVisionTextReader::languageDataMissingCode));
  // The library's default takes the whole picture for one block of text, and even its automatic
  // layout runs a side bar and the content beside it into one line. A screen is scattered text:
  // read as such, each piece stays apart, and the merger puts the pieces in reading order.
  tesseract::PageSegMode mode = tesseract::PSM_SPARSE_TEXT;
  std::optional<std::vector<PixelRect>> lines = lineBoxesOf(*engine, *grey, mode);
  // Yet when a screen's only text is a few large words in a light window on a dark desktop, that
  // layout finds no line at all where the automatic one finds them all: a tile without lines in the
  // one is laid out and read in the other.
  if (!lines || lines->empty()) {
    mode = tesseract::PSM_AUTO;
    lines = lineBoxesOf(*engine, *grey, mode);
  }
  if (isCancelled()) {
    engines.giveBack(std::move(engine));
    return unexpected(UnderstandingError::cancelled());
  }
  // This engine counts as reading still, and its band is the one.
  std::vector<PixelRect> bands;
  if (!lines) {
    // Without a layout the whole tile is read as one band, which tells an empty page from a failure.
    bands.push_back({0, 0, grey->width, grey->height});
  } else if (!lines->empty()) {
    // The automatic layout stands in for a tile of a few large words, which one engine reads sooner
    // than several that each lay out their band again.
    const std::int64_t count = mode == tesseract::PSM_AUTO ? 1 : 1 + engines.spareCount();
    bands = TextBandPlan::bands(*lines, grey->width, grey->height, count);
  }
  if (!lines || bands.size() != 1) {
    engines.giveBack(std::move(engine));
    return TileBands{std::move(grey), std::move(bands), mode, {}};
  }
  // The one band is the whole tile, which this engine holds laid out already: reading it afresh
  // would lay it out again.
  BandLines read = recognised(*engine, 0, *grey);
  engines.giveBack(std::move(engine));
  if (!read) return unexpected(read.error());
  return TileBands{std::move(grey), {}, mode, std::move(*read)};
}

BandLines readBand(TesseractEngines& engines, const GreyTile& tile, const PixelRect& band,
                   tesseract::PageSegMode mode) {
  if (isCancelled()) return unexpected(UnderstandingError::cancelled());
  TesseractEngines::Engine engine = engines.take();
  if (!engine) return unexpected(UnderstandingError::failed(LiveVisionTextReader::languageDataMissingCode));
  BandLines lines = readWith(*engine, tile, band, mode);
  engines.giveBack(std::move(engine));
  return lines;
}

Task<BandLines> bandReading(std::shared_ptr<TesseractEngines> engines, std::shared_ptr<const GreyTile> tile,
                            PixelRect band, tesseract::PageSegMode mode) {
  co_return readBand(*engines, *tile, band, mode);
}

}  // namespace

LiveVisionTextReader::LiveVisionTextReader(std::vector<std::string> languages)
    : languages_(std::move(languages)),
      engines_(std::make_shared<TesseractEngines>(TesseractLanguages::joined(languages_))) {}

Task<Expected<std::vector<RawTextLine>, UnderstandingError>> LiveVisionTextReader::readLines(PixelImage tile) {
  const std::shared_ptr<TesseractEngines> engines = engines_;
  // Named rather than made inside the co_await: g++ 12 destroys such a temporary twice.
  auto layOut = [&engines, &tile] { return bandsOf(*engines, tile); };
  Expected<TileBands, UnderstandingError> laidOut =
      co_await runOn(globalExecutor(Priority::utility), std::move(layOut));
  if (!laidOut) co_return unexpected(laidOut.error());

  // Spawned tasks have a cancellation of their own: the reading's is handed on to every band.
  std::vector<TaskHandle<BandLines>> readings;
  for (const PixelRect& band : laidOut->bands) {
    readings.push_back(
        spawn(globalExecutor(Priority::utility), [engines, tile = laidOut->tile, band, mode = laidOut->mode] {
          return bandReading(engines, tile, band, mode);
        }));
  }
  const CancellationHandler handOn([readings] {
    for (const TaskHandle<BandLines>& reading : readings) reading.cancel();
  });
  std::vector<BandLines> results;
  for (const TaskHandle<BandLines>& reading : readings) results.push_back(co_await reading.value());

  // Band by band from the top; when bands failed, the error of the topmost.
  std::vector<RawTextLine> lines = std::move(laidOut->lines);
  for (BandLines& result : results) {
    if (!result) co_return unexpected(result.error());
    std::ranges::move(*result, std::back_inserter(lines));
  }
  co_return lines;
}

}  // namespace quorvel
