/*
 * Keeps one entry per cell on screen and one load per entry. show() starts and cancels the loads,
 * loadPicture writes a result back into its entry and calls `delivered`, and picture() reads,
 * asking the cache first. The map sits behind a shared pointer that the loads hold only weakly, so
 * a load that outlives this object finds no map and stops.
 */
#include "ProductUI/Widgets/Library/LibraryCellPictures.h"

#include <unordered_set>
#include <utility>

#include "QuorvelCore/Concurrency/Cancellation.h"

namespace quorvel {

// `cells_` refers into the map that `cellsHeld_` owns, so `cellsHeld_` has to stay declared before
// it. The observer is registered through the member `cache_`, as the parameter has been moved from
// by then.
LibraryCellPictures::LibraryCellPictures(Executor& mainExecutor, std::shared_ptr<LibraryThumbnailCache> cache,
                                         std::function<void()> delivered)
    : main_(mainExecutor),
      cache_(std::move(cache)),
      delivered_(std::move(delivered)),
      cellsHeld_(std::make_shared<std::unordered_map<Uuid, Cell>>()),
      cells_(*cellsHeld_),
      revisionsToken_(cache_->observeRevisions([this] { delivered_(); })) {}

LibraryCellPictures::~LibraryCellPictures() {
  for (auto& [id, cell] : cells_) {
    if (cell.load) cell.load->cancel();
  }
}

std::optional<QImage> LibraryCellPictures::picture(const LibraryItem& item) {
  if (std::optional<LibraryThumbnail> held = cache_->cached(item, LibraryItemCellView::pictureSize)) {
    return held->image;
  }
  if (const auto cell = cells_.find(item.id); cell != cells_.end() && cell->second.made) {
    return cell->second.made->image;
  }
  return std::nullopt;
}

void LibraryCellPictures::show(const std::vector<const LibraryItem*>& shown) {
  std::unordered_set<Uuid> onScreen;
  onScreen.reserve(shown.size());
  for (const LibraryItem* item : shown) {
    onScreen.insert(item->id);
    const LibraryItemCellView::PictureKey key{item->id, item->sizeBytes, cache_->revision(item->id)};
    auto [cell, isNew] = cells_.try_emplace(item->id);
    // Lets show() be called repeatedly with the same items without restarting anything. `load`
    // stays set once it has finished, so a load that brought no picture is not repeated until the
    // size or revision in the key changes.
    if (!isNew && cell->second.key == key && cell->second.load) continue;
    // A changed key keeps the picture delivered last until the new load brings its own.
    if (cell->second.load) cell->second.load->cancel();
    // Set before the load starts, as loadPicture delivers only while the entry's key equals its
    // own.
    cell->second.key = key;
    cell->second.load = spawn(main_, loadPicture(cellsHeld_, cache_, *item, key, delivered_));
  }
  for (auto cell = cells_.begin(); cell != cells_.end();) {
    if (onScreen.contains(cell->first)) {
      ++cell;
      continue;
    }
    if (cell->second.load) cell->second.load->cancel();
    cell = cells_.erase(cell);
  }
}

// Static and with its parameters by value, so that the coroutine owns all it uses after the wait;
// the pointers given to show() need to live only for that call.
Task<void> LibraryCellPictures::loadPicture(std::weak_ptr<std::unordered_map<Uuid, Cell>> cells,
                                            std::shared_ptr<LibraryThumbnailCache> cache, LibraryItem item,
                                            LibraryItemCellView::PictureKey key, std::function<void()> delivered) {
  std::optional<LibraryThumbnail> made = co_await cache->thumbnail(item, LibraryItemCellView::pictureSize);
  // A run cancelled by a newer key or by the cell leaving never overwrites what is shown.
  if (isCancelled()) co_return;
  const std::shared_ptr<std::unordered_map<Uuid, Cell>> held = cells.lock();
  if (!held) co_return;
  const auto cell = held->find(item.id);
  // The cell may have left, or have been given a newer key, during the wait.
  if (cell == held->end() || !(cell->second.key == key)) co_return;
  // An empty result is stored too and takes the place of the picture delivered earlier.
  cell->second.made = std::move(made);
  delivered();
}

}  // namespace quorvel
