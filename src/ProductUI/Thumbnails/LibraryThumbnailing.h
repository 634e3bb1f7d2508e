#pragma once
// Where the thumbnail cache gets its pictures. A source reads and decodes away from the main executor,
// takes several calls at once, gives a picture whose longer side is at most `maxPixelSize` pixels, and
// gives none when no picture can be made. A marked-up screenshot comes flattened, with its markup. A
// load that comes to wait for something bounded elsewhere hands its place among the cache's loads on.
#include <cstdint>
#include <optional>

#include "LibraryIndex/Items/LibraryItem.h"
#include "ProductUI/Thumbnails/LibraryLoadingPlace.h"
#include "ProductUI/Thumbnails/LibraryThumbnail.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class LibraryThumbnailing {
 public:
  virtual ~LibraryThumbnailing() = default;

  // Without a place for loads outside the cache's count.
  virtual Task<std::optional<LibraryThumbnail>> thumbnail(LibraryItem item, std::int64_t maxPixelSize,
                                                          LibraryLoadingPlace place = {}) = 0;
};

}  // namespace quorvel
