#pragma once
// The facts of an opened picture: its file, its pixel size and its pixels per point.
#include <filesystem>

#include "Markup/Geometry/MarkupPixelSize.h"

namespace quorvel {

struct MarkupPictureInfo {
  std::filesystem::path fileURL;
  MarkupPixelSize pixelSize;
  // 0 or less counts as 1 wherever it scales a width.
  double scale = 1;

  bool operator==(const MarkupPictureInfo&) const = default;
};

}  // namespace quorvel
