/*
 * Fills a cache by calling the fake source's drawing functions directly, so the entries are there
 * on return without any load having run. The keys carry the 400-pixel side and the cache's current
 * revision, so only requests at that size hit; others load a plain picture from the fake source.
 */
#include "ProductUI/Thumbnails/Doubles/LibraryThumbnailCacheSample.h"

#include "ProductUI/Thumbnails/Doubles/FakeLibraryThumbnails.h"

namespace quorvel {

namespace {
constexpr std::int64_t sampleThumbnailSide = 400;
}  // namespace

std::shared_ptr<LibraryThumbnailCache> libraryThumbnailCacheSample(
    const std::vector<LibraryItem>& items, const std::unordered_map<Uuid, NormalisedRect>& frames) {
  std::shared_ptr<LibraryThumbnailCache> cache =
      LibraryThumbnailCache::make(std::make_shared<FakeLibraryThumbnails>(), 0x6000000, 512, 4);
  for (const LibraryItem& item : items) {
    std::optional<LibraryThumbnail> made;
    if (const auto frame = frames.find(item.id); frame != frames.end()) {
      made = FakeLibraryThumbnails::annotatedPicture(item, frame->second, sampleThumbnailSide);
    }
    // Also reached when the item's frame leaves nothing to crop.
    if (!made) made = FakeLibraryThumbnails::picture(item, sampleThumbnailSide);
    if (made) {
      cache->store(*made, {item.id, item.sizeBytes, sampleThumbnailSide, cache->revision(item.id)});
    }
  }
  return cache;
}

}  // namespace quorvel
