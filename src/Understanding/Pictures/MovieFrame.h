#pragma once
// One decoded picture of a movie with its presentation time in seconds.
#include "Understanding/Pictures/PixelImage.h"

namespace quorvel {

struct MovieFrame {
  double time = 0;
  PixelImage image;

  bool operator==(const MovieFrame&) const = default;
};

}  // namespace quorvel
