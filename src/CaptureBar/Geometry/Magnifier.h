#pragma once
// The loupe that follows the pointer: a square of 15 × 15 device pixels centred on the pixel under the
// pointer, drawn 8 times enlarged, and the colours of those pixels read from a still of the display.
#include <cstdint>
#include <optional>
#include <vector>

#include "CaptureBar/Geometry/DisplayLayout.h"
#include "CaptureBar/Geometry/ScreenGeometry.h"

namespace quorvel {

struct Magnifier {
  static constexpr std::int64_t pixelsAcross = 15;
  static constexpr double zoom = 8.0;

  DisplayID display;
  // In the display's own space.
  ScreenPoint pointer;
  // The device pixel under the pointer, kept on the display's pixel grid.
  std::int64_t pixelX = 0;
  std::int64_t pixelY = 0;
  // The part of the display the loupe shows, in its own space; near an edge it reaches past the display.
  ScreenRect sourceRect;
  // The loupe's side on screen in points.
  double side = 0;
  // The selection's size, shown with the loupe; absent while nothing is selected.
  std::optional<PixelSize> selectionSize;

  Magnifier(ScreenPoint pointer, const DisplayDescription& display, std::optional<PixelSize> selectionSize);

  bool operator==(const Magnifier&) const = default;
};

// An sRGB colour as 0x00RRGGBB.
using PixelColour = std::uint32_t;

struct MagnifiedPixels {
  std::int64_t across = 0;
  // across × across colours, row by row from the top-left; absent marks a pixel off the display's picture.
  std::vector<std::optional<PixelColour>> colours;

  // A negative count becomes 0; the colours are cut to, or filled up with absent ones to, across × across.
  MagnifiedPixels(std::int64_t across, std::vector<std::optional<PixelColour>> colours);

  // Absent outside the square or off the display.
  std::optional<PixelColour> colour(std::int64_t column, std::int64_t row) const;
  // The middle pixel's colour; absent for an empty square.
  std::optional<PixelColour> centre() const;

  bool operator==(const MagnifiedPixels&) const = default;
};

}  // namespace quorvel
