#pragma once
// The library's thumbnails with the markup kept beside screenshots: an annotated screenshot's thumbnail
// is its flattened picture, shrunk on the user-initiated pool, with the part of the original it shows
// and its full pixel size, so that the window can place found words on it. Everything else, and a
// screenshot whose markup changes nothing or cannot be drawn, comes from the plain thumbnailer.
#include <memory>

#include "Markup/HandOut/MarkupShotHandOff.h"
#include "ProductUI/Thumbnails/LibraryThumbnailing.h"

namespace quorvel {

class AnnotatedLibraryThumbnailer final : public LibraryThumbnailing {
 public:
  AnnotatedLibraryThumbnailer(std::shared_ptr<LibraryThumbnailing> plain, std::shared_ptr<MarkupShotHandOff> handOff)
      : plain_(std::move(plain)), handOff_(std::move(handOff)) {}

  // A `maxPixelSize` below 1 gives the flattened picture at full size.
  Task<std::optional<LibraryThumbnail>> thumbnail(LibraryItem item, std::int64_t maxPixelSize,
                                                  LibraryLoadingPlace place = {}) override;

 private:
  std::shared_ptr<LibraryThumbnailing> plain_;
  std::shared_ptr<MarkupShotHandOff> handOff_;
};

}  // namespace quorvel
