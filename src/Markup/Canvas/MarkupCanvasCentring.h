#pragma once
// Where the canvas puts its content inside a view larger than it, and where it scrolls so that a zoom
// keeps the picture point at the middle of the view in place. View and content sizes are in canvas
// points; the offset is added to every canvas point to give a view point.
#include "Markup/Canvas/MarkupCanvasLayout.h"
#include "Markup/Geometry/MarkupPoint.h"
#include "Markup/Geometry/MarkupSize.h"

namespace quorvel::MarkupCanvasCentring {

// Per axis, half the room left around the content, rounded down to a whole point; 0 when the content
// fills the view or more (or a side is not a number).
MarkupPoint offset(const MarkupSize& view, const MarkupSize& content);

// The picture point under the middle of the visible part of the view.
MarkupPoint anchor(const MarkupCanvasLayout& layout, const MarkupPoint& offset, const MarkupPoint& visibleCentre);

// The top-left corner of the visible part that brings `anchor` to its middle, before any clamping to
// the scroll range.
MarkupPoint anchoredScroll(const MarkupCanvasLayout& layout, const MarkupPoint& offset, const MarkupPoint& anchor,
                           const MarkupSize& visibleSize);

}  // namespace quorvel::MarkupCanvasCentring
