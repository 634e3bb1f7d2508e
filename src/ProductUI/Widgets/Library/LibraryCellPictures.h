#pragma once
// The pictures of the cells on screen: each shows the cache's entry, else what its own load delivered
// last, else nothing (the kind's symbol). A load runs per shown cell and starts again when the cell's
// picture key changes; cells that leave the screen drop their state and their load, so that the state
// never grows with the library. Main executor only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ProductUI/Thumbnails/LibraryThumbnailCache.h"
#include "ProductUI/Widgets/Library/LibraryItemCellView.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

class LibraryCellPictures {
 public:
  // `delivered` runs after a load brought a cell's picture and after any picture's revision rose.
  LibraryCellPictures(Executor& mainExecutor, std::shared_ptr<LibraryThumbnailCache> cache,
                      std::function<void()> delivered);
  LibraryCellPictures(const LibraryCellPictures&) = delete;
  LibraryCellPictures& operator=(const LibraryCellPictures&) = delete;
  ~LibraryCellPictures();

  const std::shared_ptr<LibraryThumbnailCache>& cache() const { return cache_; }
  std::optional<QImage> picture(const LibraryItem& item);
  // These items are on screen now, and no others.
  void show(const std::vector<const LibraryItem*>& shown);
  std::size_t cellCount() const { return cells_.size(); }

 private:
  struct Cell {
    LibraryItemCellView::PictureKey key;
    std::optional<LibraryThumbnail> made;
    std::optional<TaskHandle<void>> load;
  };
  static Task<void> loadPicture(std::weak_ptr<std::unordered_map<Uuid, Cell>> cells,
                                std::shared_ptr<LibraryThumbnailCache> cache, LibraryItem item,
                                LibraryItemCellView::PictureKey key, std::function<void()> delivered);

  Executor& main_;
  std::shared_ptr<LibraryThumbnailCache> cache_;
  std::function<void()> delivered_;
  std::shared_ptr<std::unordered_map<Uuid, Cell>> cellsHeld_;
  std::unordered_map<Uuid, Cell>& cells_;
  Observers::Token revisionsToken_;
};

}  // namespace quorvel
