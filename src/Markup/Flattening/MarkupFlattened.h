#pragma once
// A picture with its markup drawn in and its crop applied.
#include <memory>

#include "Markup/Geometry/MarkupRect.h"
#include "Markup/Pictures/MarkupOriginal.h"

class QImage;

namespace quorvel {

struct MarkupFlattened {
  // The original's own image object when nothing was drawn.
  std::shared_ptr<const QImage> image;
  MarkupOriginal original;
  // False exactly when `image` is `original.image`.
  bool isChanged = false;
  // The pixels of the original that `image` shows.
  MarkupRect shown;
  // How long drawing took.
  double seconds = 0;
};

}  // namespace quorvel
