/*
 * Turns each stored markup change into at most one thumbnail refresh, trying the surest match
 * first.
 */
#include "ProductServices/Composition/LibraryMarkupFollowUp.h"

#include <optional>

namespace quorvel {

Task<void> followMarkupChanges(std::shared_ptr<AsyncStream<MarkupStoreChange>> changes,
                               std::weak_ptr<LibraryWindowModel> model,
                               std::weak_ptr<LibraryThumbnailCache> thumbnails) {
  while (std::optional<MarkupStoreChange> change = co_await changes->next()) {
    // These strong references last for one pass and are dropped before the next wait, so a waiting
    // loop keeps neither object alive.
    const std::shared_ptr<LibraryWindowModel> window = model.lock();
    const std::shared_ptr<LibraryThumbnailCache> cache = thumbnails.lock();
    if (!window || !cache) co_return;
    if (change->itemID && window->lists(*change->itemID)) {
      cache->pictureChanged(*change->itemID);
    } else if (const std::optional<LibraryItem> item = window->item(change->picture)) {
      cache->pictureChanged(item->id);
    } else if (change->itemID) {
      // The window lists no match, but the cache may still hold this item's picture.
      cache->pictureChanged(*change->itemID);
    }
  }
}

}  // namespace quorvel
