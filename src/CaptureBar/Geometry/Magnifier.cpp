#include "CaptureBar/Geometry/Magnifier.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvel {
namespace {

// A pointer on a pixel's corner, carried through points at a scale such as 1.75, can come back a hair
// short of the corner; so little is no pointer's move.
constexpr double cornerSlack = 1e-6;

// floor(value) kept within 0 ... maximum, a value within the slack of a whole number taken as that
// number; a value that is not a number counts as 0.
std::int64_t flooredWithin(double value, std::int64_t maximum) {
  if (!(value >= 0)) return 0;
  if (value >= static_cast<double>(maximum)) return maximum;
  return static_cast<std::int64_t>(std::floor(value + cornerSlack));
}

}  // namespace

Magnifier::Magnifier(ScreenPoint pointer, const DisplayDescription& display, std::optional<PixelSize> selectionSize)
    : display(display.id), pointer(pointer), selectionSize(selectionSize) {
  const double scale = display.pixelScale > 0 ? display.pixelScale : 1;
  const PixelSize pixels = display.pixelSize();
  pixelX = flooredWithin(pointer.x * scale, std::max<std::int64_t>(pixels.width - 1, 0));
  pixelY = flooredWithin(pointer.y * scale, std::max<std::int64_t>(pixels.height - 1, 0));
  const auto half = pixelsAcross / 2;
  sourceRect = {static_cast<double>(pixelX - half) / scale, static_cast<double>(pixelY - half) / scale,
                static_cast<double>(pixelsAcross) / scale, static_cast<double>(pixelsAcross) / scale};
  side = static_cast<double>(pixelsAcross) * zoom;
}

MagnifiedPixels::MagnifiedPixels(std::int64_t across, std::vector<std::optional<PixelColour>> colours)
    : across(std::max<std::int64_t>(across, 0)), colours(std::move(colours)) {
  this->colours.resize(static_cast<std::size_t>(this->across * this->across));
}

std::optional<PixelColour> MagnifiedPixels::colour(std::int64_t column, std::int64_t row) const {
  if (column < 0 || row < 0 || column >= across || row >= across) return std::nullopt;
  const auto index = static_cast<std::size_t>(column + row * across);
  return index < colours.size() ? colours[index] : std::nullopt;
}

std::optional<PixelColour> MagnifiedPixels::centre() const {
  if (across <= 0) return std::nullopt;
  return colour(across / 2, across / 2);
}

}  // namespace quorvel
