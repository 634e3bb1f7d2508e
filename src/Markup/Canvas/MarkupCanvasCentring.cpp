/*
 * Centres canvas content in a larger view and finds the scroll position for a zoom: anchor() is
 * asked with the layout before the zoom, anchoredScroll() with the one after it.
 */
#include "Markup/Canvas/MarkupCanvasCentring.h"

#include <cmath>

namespace quorvel::MarkupCanvasCentring {
namespace {

double centringHalf(double view, double content) {
  // A view of 801 around content of 500 gives 150.5, so 150; content of 900 gives a negative half,
  // so 0.
  const double half = std::floor((view - content) * 0.5);
  return half > 0 ? half : 0;
}

}  // namespace

MarkupPoint offset(const MarkupSize& view, const MarkupSize& content) {
  return {centringHalf(view.width, content.width), centringHalf(view.height, content.height)};
}

MarkupPoint anchor(const MarkupCanvasLayout& layout, const MarkupPoint& offset, const MarkupPoint& visibleCentre) {
  return layout.picturePoint({visibleCentre.x - offset.x, visibleCentre.y - offset.y});
}

MarkupPoint anchoredScroll(const MarkupCanvasLayout& layout, const MarkupPoint& offset, const MarkupPoint& anchor,
                           const MarkupSize& visibleSize) {
  const MarkupPoint canvas = layout.canvasPoint(anchor);
  return {offset.x + canvas.x - visibleSize.width / 2, offset.y + canvas.y - visibleSize.height / 2};
}

}  // namespace quorvel::MarkupCanvasCentring
