#pragma once
// A handle and where it is drawn, in picture pixels.
#include "Markup/Geometry/MarkupHandle.h"
#include "Markup/Geometry/MarkupPoint.h"

namespace quorvel {

struct MarkupHandlePlace {
  MarkupHandle handle = MarkupHandle::topLeft;
  MarkupPoint point;

  bool operator==(const MarkupHandlePlace&) const = default;
};

}  // namespace quorvel
