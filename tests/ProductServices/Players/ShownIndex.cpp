#include "Players/ShownIndex.h"

#include <QImage>
#include <QPixmap>

#include <memory>
#include <span>

#include "Export/Engine/ExportTestMovie.h"
#include "ProductUI/LibraryDetail/LibraryPlayerView.h"
#include "ProductUI/Widgets/Library/VideoFrameView.h"
#include "Understanding/Pictures/PixelImage.h"

namespace quorvel::testing {

int shownIndex(LibraryPlayerView& view) {
  const VideoFrameView* host = view.host();
  if (!host || host->frame().isNull()) return -1;
  // Read from the window, as a person sees it: a grab of a view inside a window can leave out what its
  // children paint.
  QWidget* window = view.window();
  const QRect place = host->pictureRect().toAlignedRect().translated(host->mapTo(window, QPoint()));
  const auto shown =
      std::make_shared<const QImage>(window->grab(place).toImage().convertToFormat(QImage::Format_ARGB32));
  PixelImage picture;
  picture.width = shown->width();
  picture.height = shown->height();
  picture.bytesPerRow = shown->bytesPerLine();
  picture.bgra = PixelBytes(std::span(shown->constBits(), static_cast<std::size_t>(shown->sizeInBytes())), shown);
  return pictureIndex(picture);
}

}  // namespace quorvel::testing
