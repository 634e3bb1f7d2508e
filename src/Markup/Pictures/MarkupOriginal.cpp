/*
 * Assembles an opened picture from its parts; an absent image is allowed and gives the default
 * pixel size.
 */
#include "Markup/Pictures/MarkupOriginal.h"

#include <QImage>

#include <utility>

namespace quorvel {

MarkupOriginal MarkupOriginal::make(std::shared_ptr<const QImage> image, std::filesystem::path fileURL, double scale,
                                    std::optional<MarkupPictureFormat> format) {
  // Size and format are worked out before the return, which moves `image` and `fileURL` away.
  const MarkupPixelSize size = image ? MarkupPixelSize{image->width(), image->height()} : MarkupPixelSize{};
  const MarkupPictureFormat chosen = format.value_or(markupPictureFormatOfExtension(fileURL.extension().string()));
  return {std::move(image), MarkupPictureInfo{std::move(fileURL), size, scale}, chosen};
}

}  // namespace quorvel
