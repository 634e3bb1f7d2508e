#pragma once
// What the handles of a rectangle do: where each lies, where dragging it takes the rectangle, and how
// the arrow keys grow or shrink it. Shared by the annotations and the crop. Nothing is rounded here.
#include <optional>

#include "Markup/Geometry/MarkupDirection.h"
#include "Markup/Geometry/MarkupHandle.h"
#include "Markup/Geometry/MarkupRect.h"

namespace quorvel::MarkupRectHandles {

// None for the arrow ends.
std::optional<MarkupPoint> point(const MarkupRect& rect, MarkupHandle handle);
// The edges the handle carries move to the point, the others stay; the result is normalised, so a
// handle dragged past the opposite edge flips the rectangle.
MarkupRect dragging(const MarkupRect& rect, MarkupHandle handle, const MarkupPoint& to);
// The origin stays; right and down grow, left and up shrink, never below `minimum`.
MarkupRect resized(const MarkupRect& rect, MarkupDirection direction, double amount, double minimum);

}  // namespace quorvel::MarkupRectHandles
