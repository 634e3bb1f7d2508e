/*
 * Places two readouts within a given width and height: a magnifier next to the pointer and a size
 * label around the clear area. The label's placement takes the magnifier's rectangle, so the
 * magnifier has to be placed first if the label is to avoid it.
 */
#include "ProductUI/Models/CaptureBar/CaptureReadoutLayout.h"

#include <algorithm>
#include <array>

namespace quorvel {
namespace {

// Beside the pointer when it fits, else on its other side, never past the leading edge.
double besidePointer(double pointer, double extent, double bound) {
  const double after = pointer + CaptureReadoutLayout::pointerGap;
  if (after + extent <= bound) return after;
  return std::max(0.0, pointer - CaptureReadoutLayout::pointerGap - extent);
}

}  // namespace

// Each axis is decided on its own, so near the bottom right corner the magnifier flips both ways.
ScreenRect CaptureReadoutLayout::placeMagnifier(ScreenPoint pointer, Size size, double width, double height) const {
  return {besidePointer(pointer.x, size.width, width), besidePointer(pointer.y, size.height, height), size.width,
          size.height};
}

std::optional<ScreenPoint> CaptureReadoutLayout::placeSizeLabel(Size size, const std::optional<ScreenRect>& magnifier,
                                                                double width, double height) const {
  if (!clear) return std::nullopt;
  const ScreenRect& area = *clear;
  const double top = std::max(0.0, topInset);
  const double maxX = std::max(4.0, width - size.width - 4);
  const double maxY = std::max(0.0, height - size.height);
  const double aboveY = area.y - 8 - size.height;
  const double alignedX = std::min(maxX, std::max(4.0, area.x));
  const double insideX = std::min(maxX, std::max(4.0, area.x + 8));
  // When both limits cannot hold, the bottom one wins over the top inset.
  const auto withinY = [&](double y) { return std::min(maxY, std::max(top, y)); };
  const ScreenPoint inside{insideX, withinY(area.y + 8)};
  // With no inset and a label 20 high, an area at y 40 puts the label above it at 12; an area at y
  // 30 leaves only 2, so the label goes inside at 38.
  const bool roomAbove = top + 4 <= aboveY;
  const ScreenPoint preferred = roomAbove ? ScreenPoint{alignedX, withinY(aboveY)} : inside;
  if (!magnifier) return preferred;

  // In order of preference; the first that does not overlap the magnifier wins. The last two sit
  // just above and below the magnifier, but withinY can push them back over it.
  std::array<std::optional<ScreenPoint>, 5> candidates{
      preferred,
      roomAbove ? std::optional(inside) : std::nullopt,
      area.maxY() + 8 + size.height <= height - 4 ? std::optional(ScreenPoint{alignedX, withinY(area.maxY() + 8)})
                                                  : std::nullopt,
      ScreenPoint{alignedX, withinY(magnifier->minY() - 8 - size.height)},
      ScreenPoint{alignedX, withinY(magnifier->maxY() + 8)},
  };
  for (const std::optional<ScreenPoint>& candidate : candidates) {
    if (!candidate) continue;
    const ScreenRect label{candidate->x, candidate->y, size.width, size.height};
    if (!label.intersection(*magnifier)) return candidate;
  }
  // Every candidate overlaps, so an overlapped label is accepted over none.
  return preferred;
}

}  // namespace quorvel
