#pragma once
// How the markup canvas shows the visible part of a picture: the fit factor for the viewport, the zoom
// in effect, where the picture lies on the canvas, the canvas size with its margins, the conversions
// between canvas points and picture pixels, and the zoom steps. The canvas's origin is its top-left
// corner, y growing downward; nothing is clamped, so a point in the margin maps outside the visible part.
// A pure value, usable on any thread.
#include <array>
#include <cstdint>

#include "Markup/Canvas/MarkupZoom.h"
#include "Markup/Geometry/MarkupPoint.h"
#include "Markup/Geometry/MarkupRect.h"
#include "Markup/Geometry/MarkupSize.h"

namespace quorvel {

struct MarkupCanvasLayout {
  // Empty canvas points on each side of the picture.
  static constexpr double margin = 24;
  static constexpr std::array<double, 9> steps = {0.25, 0.5, 0.75, 1, 1.5, 2, 3, 4, 8};
  static constexpr double largest = 8;
  static constexpr double smallest = 0.02;

  // A picture scale that is not a positive finite number counts as 1.
  MarkupCanvasLayout(const MarkupSize& viewport, const MarkupRect& visible, double pictureScale,
                     const MarkupZoom& zoom);

  // The part of the picture shown, in picture pixels.
  MarkupRect visible;
  // Picture pixels per point of the picture's own size.
  double pictureScale = 1;
  // Canvas points per picture point in effect.
  double factor = 1;
  // The factor at which the visible part fits the viewport, between `smallest` and 1.
  double fitFactor = 1;

  // Picture pixels per canvas point.
  double pixelsPerPoint() const { return pictureScale / factor; }
  // The factor in percent, halves away from zero.
  std::int64_t percent() const;
  MarkupRect pictureFrame() const;
  MarkupSize contentSize() const;
  MarkupPoint picturePoint(const MarkupPoint& canvasPoint) const;
  MarkupPoint canvasPoint(const MarkupPoint& picturePoint) const;
  MarkupRect canvasRect(const MarkupRect& pictureRect) const;

  // One step in: the first step above the factor (a factor within a thousandth below a step counts as
  // on it), at most `largest`; never fit.
  MarkupZoom steppedIn() const;
  // One step out: the largest step below the factor, or fit once that step would not be above the fit
  // factor.
  MarkupZoom steppedOut() const;

  bool operator==(const MarkupCanvasLayout&) const = default;
};

}  // namespace quorvel
