#pragma once
// A small decoded picture of a library item, and which part of the original a marked-up one shows.
#include <cstdint>
#include <optional>

#include <QImage>

#include "ProductUI/Models/Library/LibraryPictureMarkup.h"

namespace quorvel {

struct LibraryThumbnail {
  QImage image;
  // Only for a screenshot whose saved markup the picture shows.
  std::optional<LibraryPictureMarkup> markup;

  // What the picture holds decoded in memory: the budget of the thumbnail cache counts this.
  std::int64_t byteCount() const { return static_cast<std::int64_t>(image.bytesPerLine()) * image.height(); }
};

}  // namespace quorvel
