/*
 * Chooses between two sources for a library thumbnail. For a screenshot it first awaits the
 * flattened markup picture and, when there is one, shrinks it on the pool and returns it with its
 * place in the original. In the other cases control falls through to the plain thumbnailer, which
 * gets the untouched item, size and place.
 */
#include "ProductServices/Library/AnnotatedLibraryThumbnailer.h"

#include <QImage>

#include <algorithm>
#include <limits>
#include <utility>

#include "ProductUI/Thumbnails/ThumbnailScaling.h"
#include "QuorvelCore/Concurrency/Priority.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"

namespace quorvel {
namespace {

// The thumbnail cache paints it as it is, so it is made in the format painting wants.
QImage annotatedSmall(const QImage& picture, std::int64_t maxPixelSize) {
  // The size is capped before it is narrowed, so a 64-bit value beyond the int range becomes the
  // largest int instead of wrapping.
  const int limit = static_cast<int>(std::min<std::int64_t>(maxPixelSize, std::numeric_limits<int>::max()));
  return downscaledPicture(picture, limit).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A free coroutine that takes its shared pointers by value: its frame keeps both helpers alive
// while it is suspended, even if the thumbnailer is destroyed meanwhile.
Task<std::optional<LibraryThumbnail>> annotatedThumbnail(std::shared_ptr<LibraryThumbnailing> plain,
                                                         std::shared_ptr<MarkupShotHandOff> handOff, LibraryItem item,
                                                         std::int64_t maxPixelSize, LibraryLoadingPlace place) {
  if (item.kind == LibraryItemKind::screenshot) {
    Task<std::optional<MarkupFlattened>> flattening = handOff->annotatedPicture(item.fileURL);
    std::optional<MarkupFlattened> flattened = co_await std::move(flattening);
    const MarkupPixelSize original =
        flattened ? flattened->original.info.pixelSize : MarkupPixelSize{};
    // The size check also guards the divisions below against a zero width or height.
    if (flattened && flattened->image && original.width >= 1 && original.height >= 1) {
      // The visible part is kept as fractions of the original: 500 to 1500 of a 2000 pixel width
      // gives x 0.25 and width 0.5. The pixel size is read here because the next step moves the
      // picture away.
      const LibraryPictureMarkup markup{
          .visible = {flattened->shown.x / original.width, flattened->shown.y / original.height,
                      flattened->shown.width / original.width, flattened->shown.height / original.height},
          .pixelWidth = flattened->image->width(),
          .pixelHeight = flattened->image->height(),
      };
      auto shrink = [image = std::move(flattened->image), maxPixelSize] { return annotatedSmall(*image, maxPixelSize); };
      QImage small = co_await runOn(globalExecutor(Priority::userInitiated), std::move(shrink));
      co_return LibraryThumbnail{std::move(small), markup};
    }
  }
  Task<std::optional<LibraryThumbnail>> loading = plain->thumbnail(std::move(item), maxPixelSize, std::move(place));
  co_return co_await std::move(loading);
}

}  // namespace

Task<std::optional<LibraryThumbnail>> AnnotatedLibraryThumbnailer::thumbnail(LibraryItem item,
                                                                             std::int64_t maxPixelSize,
                                                                             LibraryLoadingPlace place) {
  return annotatedThumbnail(plain_, handOff_, std::move(item), maxPixelSize, std::move(place));
}

}  // namespace quorvel
