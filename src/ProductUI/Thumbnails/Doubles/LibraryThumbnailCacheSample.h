#pragma once
// A thumbnail cache over the drawn fake thumbnails, filled in advance at 400 pixels with the given
// items; items with a frame come as marked-up screenshots showing that part.
#include <memory>
#include <unordered_map>
#include <vector>

#include "ProductUI/Thumbnails/LibraryThumbnailCache.h"

namespace quorvel {

std::shared_ptr<LibraryThumbnailCache> libraryThumbnailCacheSample(
    const std::vector<LibraryItem>& items, const std::unordered_map<Uuid, NormalisedRect>& frames = {});

}  // namespace quorvel
