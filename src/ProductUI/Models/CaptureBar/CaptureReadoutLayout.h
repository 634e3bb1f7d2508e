#pragma once
// Where the overlay puts its readouts: the magnifier follows the pointer, 18 points right of and
// below it, flipping left or up at the display's edges; the size label stands above the selected
// area (below the display's top inset) or inside its top-left corner, and moves out of the
// magnifier's way when it can. All in the display's own space; pure, so that every flip is tested.
#include <optional>

#include "CaptureBar/Geometry/ScreenGeometry.h"

namespace quorvel {

struct CaptureReadoutLayout {
  struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
  };

  // The selected area, if any.
  std::optional<ScreenRect> clear;
  // The height at the top of the display that labels keep clear of.
  double topInset = 0;

  // The magnifier's rectangle for its size and the pointer, within a view of `width` × `height`.
  ScreenRect placeMagnifier(ScreenPoint pointer, Size size, double width, double height) const;
  // The size label's top-left corner; none without a selected area. `magnifier` is where the
  // magnifier stands, if it is shown.
  std::optional<ScreenPoint> placeSizeLabel(Size size, const std::optional<ScreenRect>& magnifier, double width,
                                            double height) const;

  static constexpr double pointerGap = 18;
};

}  // namespace quorvel
