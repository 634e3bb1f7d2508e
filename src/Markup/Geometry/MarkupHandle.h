#pragma once
// The grips of an annotation or of the crop: eight around a rectangle, clockwise from the top-left
// corner, and the two ends of an arrow.
#include <array>

namespace quorvel {

enum class MarkupHandle { topLeft, top, topRight, right, bottomRight, bottom, bottomLeft, left, tail, head };

inline constexpr std::array allMarkupHandles = {
    MarkupHandle::topLeft,     MarkupHandle::top,    MarkupHandle::topRight,   MarkupHandle::right,
    MarkupHandle::bottomRight, MarkupHandle::bottom, MarkupHandle::bottomLeft, MarkupHandle::left,
    MarkupHandle::tail,        MarkupHandle::head};

inline constexpr std::array rectangleMarkupHandles = {
    MarkupHandle::topLeft,     MarkupHandle::top,    MarkupHandle::topRight,   MarkupHandle::right,
    MarkupHandle::bottomRight, MarkupHandle::bottom, MarkupHandle::bottomLeft, MarkupHandle::left};

}  // namespace quorvel
