#pragma once
// A picture like a photo, the same at every run: a sky over hills, a sun, soft blotches and grain, so
// that an encoder meets what it meets on a desktop with a photo on it, neither flat nor noise. `grain`
// is the most that the grain moves a pixel either way: a few levels for a camera's photo shown at
// screen size, more for a grainy one; how well a picture compresses hangs on it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Understanding/Pictures/PixelImage.h"

namespace quorvel::bench {

inline PixelImage photoPicture(int width, int height, int grain) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  std::uint32_t random = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width;
      const double v = static_cast<double>(y) / height;
      const double horizon = 0.55 + 0.08 * std::sin(u * 7.0) + 0.04 * std::sin(u * 23.0 + 1.0);
      const double blotch = 0.5 + 0.25 * std::sin(u * 31.0 + v * 17.0) * std::sin(v * 41.0 - u * 13.0);
      double red = 0;
      double green = 0;
      double blue = 0;
      if (v < horizon) {
        const double sun = std::max(0.0, 1.0 - std::hypot(u - 0.72, v - 0.22) * 9.0);
        red = 90 + 110 * v + 150 * sun;
        green = 140 + 80 * v + 120 * sun;
        blue = 220 - 40 * v + 20 * blotch;
      } else {
        red = 60 + 70 * blotch + 40 * (v - horizon);
        green = 90 + 80 * blotch;
        blue = 40 + 30 * blotch;
      }
      random = random * 1664525u + 1013904223u;
      const double noise = (static_cast<double>(random >> 27) - 16.0) * grain / 16.0;
      std::uint8_t* pixel =
          bytes.data() +
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
      pixel[0] = static_cast<std::uint8_t>(std::clamp(blue + noise, 0.0, 255.0));
      pixel[1] = static_cast<std::uint8_t>(std::clamp(green + noise, 0.0, 255.0));
      pixel[2] = static_cast<std::uint8_t>(std::clamp(red + noise, 0.0, 255.0));
      pixel[3] = 255;
    }
  }
  return PixelImage{width, height, static_cast<std::int64_t>(width) * 4, PixelBytes(std::move(bytes))};
}

}  // namespace quorvel::bench
