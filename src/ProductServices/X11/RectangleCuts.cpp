/*
 * Computes overlaps, bounding boxes and remainders of pixel rectangles whose right and bottom
 * edges are exclusive. overlap() decides whether two meet, and both intersection() and the cutting
 * in without() build on its answer.
 */
#include "ProductServices/X11/RectangleCuts.h"

#include <algorithm>

namespace quorvel::RectangleCuts {

bool overlap(const PixelRect& a, const PixelRect& b) {
  return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

PixelRect intersection(const PixelRect& a, const PixelRect& b) {
  if (!overlap(a, b)) return {};
  const std::int64_t x = std::max(a.x, b.x);
  const std::int64_t y = std::max(a.y, b.y);
  return {x, y, std::min(a.maxX(), b.maxX()) - x, std::min(a.maxY(), b.maxY()) - y};
}

// A rectangle without area still counts with its position and can stretch the box.
PixelRect boundingBox(const PixelRect& a, const PixelRect& b) {
  const std::int64_t x = std::min(a.x, b.x);
  const std::int64_t y = std::min(a.y, b.y);
  return {x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y};
}

std::vector<PixelRect> without(const std::vector<PixelRect>& rects, const PixelRect& cut) {
  std::vector<PixelRect> left;
  for (const PixelRect& rect : rects) {
    if (!overlap(rect, cut)) {
      left.push_back(rect);
      continue;
    }
    const PixelRect middle = intersection(rect, cut);
    // Top and bottom bands take the full width, side bands only the height of the cut, so none
    // overlap. Cutting 4x4 at (2,3) from 10x10 at (0,0) leaves 10x3, 10x3, 2x4 and 4x4.
    const PixelRect bands[] = {
        {rect.x, rect.y, rect.width, middle.y - rect.y},
        {rect.x, middle.maxY(), rect.width, rect.maxY() - middle.maxY()},
        {rect.x, middle.y, middle.x - rect.x, middle.height},
        {middle.maxX(), middle.y, rect.maxX() - middle.maxX(), middle.height},
    };
    for (const PixelRect& band : bands) {
      if (!band.isEmpty()) left.push_back(band);
    }
  }
  return left;
}

std::vector<PixelRect> without(std::vector<PixelRect> rects, const std::vector<PixelRect>& cuts) {
  for (const PixelRect& cut : cuts) {
    if (rects.empty()) break;
    // Each cut works on the pieces the previous one left.
    rects = without(rects, cut);
  }
  return rects;
}

}  // namespace quorvel::RectangleCuts
