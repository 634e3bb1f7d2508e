#pragma once
// A handle and where it is drawn, in picture pixels.
#include <optional>
#include <span>

#include "Markup/Geometry/MarkupHandle.h"
#include "Markup/Geometry/MarkupPoint.h"

namespace quorvel {

struct MarkupHandlePlace {
  MarkupHandle handle = MarkupHandle::topLeft;
  MarkupPoint point;

  bool operator==(const MarkupHandlePlace&) const = default;
};

// The handle nearest to `point` within `reach`; the first of equally near ones.
std::optional<MarkupHandle> nearestMarkupHandle(const MarkupPoint& point, std::span<const MarkupHandlePlace> places,
                                                double reach);

}  // namespace quorvel
