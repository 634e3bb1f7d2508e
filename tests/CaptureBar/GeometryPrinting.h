/*
 * Supplies the PrintTo overloads that GoogleTest calls when a comparison fails.
 */
#pragma once
// Readable failure messages for the geometry values.
#include <ostream>

#include "CaptureBar/Geometry/ScreenGeometry.h"

namespace quorvel {

// GoogleTest finds these by argument-dependent lookup, so they have to stay in the namespace of
// the types they print.
inline void PrintTo(ScreenPoint point, std::ostream* os) { *os << "(" << point.x << ", " << point.y << ")"; }

inline void PrintTo(const ScreenRect& rect, std::ostream* os) {
  *os << "(" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ")";
}

inline void PrintTo(PixelSize size, std::ostream* os) { *os << size.width << " × " << size.height; }

inline void PrintTo(DisplayID id, std::ostream* os) { *os << "display " << id.rawValue; }

inline void PrintTo(WindowID id, std::ostream* os) { *os << "window " << id.rawValue; }

}  // namespace quorvel
