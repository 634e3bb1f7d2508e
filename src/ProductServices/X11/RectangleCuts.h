#pragma once
// Rectangles of root pixels cut by one another, as the screen services need them: where two meet, and
// what is left of some outside another.
#include <vector>

#include "Understanding/Pictures/PixelRect.h"

namespace quorvel::RectangleCuts {

bool overlap(const PixelRect& a, const PixelRect& b);
// Empty when they do not overlap.
PixelRect intersection(const PixelRect& a, const PixelRect& b);
// The least rectangle that holds both.
PixelRect boundingBox(const PixelRect& a, const PixelRect& b);
// What is left of each rectangle outside the cut: up to four bands around it.
std::vector<PixelRect> without(const std::vector<PixelRect>& rects, const PixelRect& cut);
std::vector<PixelRect> without(std::vector<PixelRect> rects, const std::vector<PixelRect>& cuts);

}  // namespace quorvel::RectangleCuts
