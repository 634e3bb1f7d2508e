#pragma once
// What a viewer shows of a GIF file, read back with giflib: the screen after each image, each image's
// delay and whether the file loops for ever.
#include <filesystem>
#include <optional>
#include <vector>

#include "Understanding/Pictures/PixelImage.h"

namespace quorvel::testing {

struct GIFPlayback {
  int width = 0;
  int height = 0;
  bool loopsForEver = false;
  std::vector<PixelImage> pictures;
  std::vector<int> delays;
};

// None when giflib cannot read the file.
std::optional<GIFPlayback> gifPlayback(const std::filesystem::path& file);

}  // namespace quorvel::testing
