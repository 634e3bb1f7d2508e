/*
 * Works out at construction how large a picture is drawn in a viewport, then converts between
 * canvas points and picture pixels with that result. The constructor settles the picture scale,
 * then the fit factor, then the factor in effect, since each depends on the one before. The
 * conversions all go through pixelsPerPoint(), which keeps picturePoint() and canvasPoint()
 * inverse to each other.
 */
#include "Markup/Canvas/MarkupCanvasLayout.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

MarkupCanvasLayout::MarkupCanvasLayout(const MarkupSize& viewport, const MarkupRect& visible, double pictureScale,
                                       const MarkupZoom& zoom)
    : visible(visible), pictureScale(std::isfinite(pictureScale) && pictureScale > 0 ? pictureScale : 1) {
  const double roomWidth = viewport.width - 2 * margin;
  const double roomHeight = viewport.height - 2 * margin;
  // Negated tests, so that a NaN anywhere leaves the picture at its own size.
  if (roomWidth > 0 && roomHeight > 0 && visible.width > 0 && visible.height > 0) {
    // `this->` picks the checked member; the parameter of the same name may still be 0 or NaN. A
    // viewport of 848 by 648 leaves 800 by 600; 3200 by 1200 pixels at scale 2 are 1600 by 600
    // points, so fx is 0.5, fy is 1 and the fit factor 0.5.
    const double fx = roomWidth / (visible.width / this->pictureScale);
    const double fy = roomHeight / (visible.height / this->pictureScale);
    fitFactor = std::max(smallest, std::min({1.0, fx, fy}));
  }
  if (zoom.isFit()) {
    factor = fitFactor;
  } else {
    // std::clamp would let a NaN through, so it is replaced first.
    const double asked = std::isfinite(zoom.factor) ? zoom.factor : 1;
    factor = std::clamp(asked, std::min(fitFactor, smallest), largest);
  }
}

std::int64_t MarkupCanvasLayout::percent() const { return std::llround(factor * 100); }

MarkupRect MarkupCanvasLayout::pictureFrame() const {
  const double ppp = pixelsPerPoint();
  return {margin, margin, visible.width / ppp, visible.height / ppp};
}

MarkupSize MarkupCanvasLayout::contentSize() const {
  const double ppp = pixelsPerPoint();
  return {visible.width / ppp + 2 * margin, visible.height / ppp + 2 * margin};
}

MarkupPoint MarkupCanvasLayout::picturePoint(const MarkupPoint& canvasPoint) const {
  const double ppp = pixelsPerPoint();
  return {visible.x + (canvasPoint.x - margin) * ppp, visible.y + (canvasPoint.y - margin) * ppp};
}

MarkupPoint MarkupCanvasLayout::canvasPoint(const MarkupPoint& picturePoint) const {
  const double ppp = pixelsPerPoint();
  return {(picturePoint.x - visible.x) / ppp + margin, (picturePoint.y - visible.y) / ppp + margin};
}

MarkupRect MarkupCanvasLayout::canvasRect(const MarkupRect& pictureRect) const {
  const MarkupPoint origin = canvasPoint(pictureRect.origin());
  const double ppp = pixelsPerPoint();
  return {origin.x, origin.y, pictureRect.width / ppp, pictureRect.height / ppp};
}

MarkupZoom MarkupCanvasLayout::steppedIn() const {
  // At a factor of 0.9995 the nudge gives about 1.0005, so the next step is 1.5 and not a barely
  // visible move to 1.
  const double nudged = factor * 1.001;
  const auto above = std::ranges::find_if(steps, [nudged](double step) { return nudged < step; });
  return MarkupZoom::scale(above == steps.end() ? largest : *above);
}

MarkupZoom MarkupCanvasLayout::steppedOut() const {
  const double nudged = factor * 0.999;
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    // With a fit factor of 0.6, stepping out from 1 gives 0.75, and from there fit, as 0.5 would
    // be smaller than fit.
    if (*step < nudged) return *step <= fitFactor ? MarkupZoom::fit() : MarkupZoom::scale(*step);
  }
  return MarkupZoom::fit();
}

}  // namespace quorvel
