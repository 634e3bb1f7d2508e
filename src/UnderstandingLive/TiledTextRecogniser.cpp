/*
 * Runs one reading as a fixed sequence: load the pixels, plan the tiles, cut them out, read them
 * concurrently, then merge the lines. The vectors of tiles, pieces, readings and results share one
 * index, which is what ties each result back to its place in the picture. An error at any stage
 * ends the reading without text.
 */
#include "UnderstandingLive/TiledTextRecogniser.h"

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "Understanding/Text/TextTileMerger.h"
#include "Understanding/Text/TilePlan.h"
#include "UnderstandingLive/PictureLoader.h"

namespace quorvel {
namespace {

using TileLines = Expected<std::vector<RawTextLine>, UnderstandingError>;

// A copy of the part of `picture` under `rect`, rows without padding; nothing when `rect` leaves it.
std::optional<PixelImage> cropped(const PixelImage& picture, const PixelRect& rect) {
  // Keeps the copy below inside the picture's width and height; a rectangle touching the right or
  // bottom edge is still accepted.
  if (rect.x < 0 || rect.y < 0 || rect.width < 1 || rect.height < 1 || rect.x + rect.width > picture.width ||
      rect.y + rect.height > picture.height) {
    return std::nullopt;
  }
  const auto rowBytes = static_cast<std::size_t>(4 * rect.width);
  std::vector<std::uint8_t> bytes(rowBytes * static_cast<std::size_t>(rect.height));
  const std::uint8_t* source = picture.bgra.bytes().data();
  for (std::int64_t row = 0; row < rect.height; ++row) {
    // Source rows are bytesPerRow apart and may be padded, the copy's are not. For a rectangle at
    // x 100, y 50 and 200 wide, row 0 starts at 50 * bytesPerRow + 400 and 800 bytes are copied.
    std::memcpy(bytes.data() + rowBytes * static_cast<std::size_t>(row),
                source + (rect.y + row) * picture.bytesPerRow + 4 * rect.x, rowBytes);
  }
  return PixelImage{rect.width, rect.height, 4 * rect.width, PixelBytes(std::move(bytes))};
}

}  // namespace

TiledTextRecogniser::TiledTextRecogniser(std::shared_ptr<TextTileReading> reader, TileLayout large,
                                         std::int64_t overlap)
    : reader_(std::move(reader)), large_(large), overlap_(overlap) {}

Task<Expected<TextReadingReport, UnderstandingError>> TiledTextRecogniser::read(RecognitionImage image) {
  // The tile tasks capture this local pointer, not the recogniser, so each of them keeps the
  // reader alive by itself.
  const std::shared_ptr<TextTileReading> reader = reader_;
  Expected<PixelImage, UnderstandingError> picture = PictureLoader::picture(image);
  if (!picture) co_return unexpected(picture.error());
  const std::int64_t width = picture->width;
  const std::int64_t height = picture->height;
  const std::vector<TextTile> tiles =
      TilePlan::tiles(width, height, TileLayout::fitting(width, height, large_), overlap_);

  std::vector<PixelImage> pieces;
  pieces.reserve(tiles.size());
  for (const TextTile& tile : tiles) {
    // A tile covering everything needs no cropping, so the loaded picture itself becomes the
    // piece.
    if (tile.rect == PixelRect{0, 0, width, height}) {
      pieces.push_back(*picture);
      continue;
    }
    std::optional<PixelImage> piece = cropped(*picture, tile.rect);
    if (!piece) co_return unexpected(UnderstandingError::unreadable());
    pieces.push_back(std::move(*piece));
  }
  // Last point at which a cancelled reading can end before any tile task is started.
  if (isCancelled()) co_return unexpected(UnderstandingError::cancelled());

  // Spawned tasks have a cancellation of their own: the caller's is handed on to them.
  std::vector<TaskHandle<TileLines>> readings;
  // All tasks are started before the first is awaited; awaiting inside this loop would read the
  // tiles one after another. Each piece is moved into its task, so `pieces` must not be used
  // afterwards.
  for (PixelImage& piece : pieces) {
    readings.push_back(spawn(*currentExecutor(), [reader, piece = std::move(piece)]() mutable {
      return reader->readLines(std::move(piece));
    }));
  }
  // The handler holds its own copies of the handles and has to stay in scope while the results are
  // awaited; otherwise a later cancellation would not reach the tiles.
  const CancellationHandler handOn([readings] {
    for (const TaskHandle<TileLines>& reading : readings) reading.cancel();
  });
  std::vector<TileLines> results;
  // Awaits every task, even after one has failed, and stores the results in tile order, whichever
  // finishes first.
  for (const TaskHandle<TileLines>& reading : readings) results.push_back(co_await reading.value());

  std::vector<TileReading> merged;
  for (std::size_t index = 0; index < results.size(); ++index) {
    // Checked in index order: if tiles 1 and 3 failed, the error of tile 1 is returned and the
    // lines gathered so far are dropped.
    if (!results[index]) co_return unexpected(results[index].error());
    TileReading& tileReading = merged.emplace_back(TileReading{tiles[index], {}});
    for (const RawTextLine& line : *results[index]) tileReading.lines.push_back(line.recognisedLine());
  }
  co_return TextReadingReport{TextTileMerger::merge(merged, width, height), width, height,
                              static_cast<std::int64_t>(tiles.size())};
}

Task<Expected<RecognisedText, UnderstandingError>> TiledTextRecogniser::recogniseText(RecognitionImage image) {
  // Same reading as read(), with the size and tile numbers left out of the result.
  Expected<TextReadingReport, UnderstandingError> report = co_await read(std::move(image));
  if (!report) co_return unexpected(report.error());
  co_return std::move(report->text);
}

}  // namespace quorvel
